#pragma once

#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QList>

class QRandomGenerator;

namespace lab::databases {

// The whole schema of the ten hospital databases, gathered from each
// subsystem's description (tables_*.cpp).
QList<db::Table> allTables();

// Registers every stored procedure and function of the ten databases
// (procedures_*.cpp). Idempotent; the program and each test call it once.
void registerAllProcedures();

// Creates what is missing of the schema and stamps the databases with its
// fingerprint. Keeps existing data.
void createSchema(db::Connection& c);

// Throws DbError with a message for people when the databases were not made
// for this program (missing, or of another schema version).
void checkSchema(db::Connection& c);

// Opens the configured databases and checks their schema: what the sign-in
// component does before it asks for the password.
db::ConnectionPtr openChecked(const db::ConnectionSettings& settings);

// Wipes the databases' contents and writes the demo hospital.
void loadDemoData(db::Connection& c);
// Deletes every row of every table of the schema (demo rebuild, tests).
void clearAllTables(db::Connection& c);

// The per-subsystem pieces, each in its own file.
void addSessionTables(QList<db::Table>& tables);
void registerSessionProcedures();
void loadSessionDemoData(db::Connection& c);
void addPatientTables(QList<db::Table>& tables);
void registerPatientProcedures();
void loadPatientDemoData(db::Connection& c);
void addRequestTables(QList<db::Table>& tables);
void registerRequestProcedures();
void registerBloodBankProcedures();
void loadRequestDemoData(db::Connection& c);
void addMasterTableTables(QList<db::Table>& tables);
void registerMasterTableProcedures();
void loadMasterTableDemoData(db::Connection& c);
void addMainWindowTables(QList<db::Table>& tables);
void registerMainWindowProcedures();
void loadMainWindowDemoData(db::Connection& c);
void addCatalogueTables(QList<db::Table>& tables);
void registerCatalogueProcedures();
void loadCatalogueDemoData(db::Connection& c);
void addReportTables(QList<db::Table>& tables);
void registerReportProcedures();
void addSettingsTables(QList<db::Table>& tables);
void registerSettingsProcedures();
void loadSettingsDemoData(db::Connection& c);
void addLookup2Tables(QList<db::Table>& tables);
void registerLookup2Procedures();
void loadLookup2DemoData(db::Connection& c);
void addFormatTables(QList<db::Table>& tables);
void registerFormatProcedures();
void loadFormatDemoData(db::Connection& c);
void addPostingTables(QList<db::Table>& tables);
void addSignInTables(QList<db::Table>& tables);
void addResultTables(QList<db::Table>& tables);
void registerResultProcedures();
void registerResultListProcedures();
void loadResultDemoData(db::Connection& c);
void addReportLauncherTables(QList<db::Table>& tables);
void loadReportLauncherDemoData(db::Connection& c);
void addCashTables(QList<db::Table>& tables);
void registerCashProcedures();
void registerCashAssessmentProcedures();
void loadCashDemoData(db::Connection& c);
void addPathologyTables(QList<db::Table>& tables);
void registerPathologyProcedures();
void loadPathologyDemoData(db::Connection& c);
void addEntryTables(QList<db::Table>& tables);
void registerEntryProcedures();
void loadEntryDemoData(db::Connection& c);
// The accounts of the company search (filter "V": research studies only).
db::Recordset searchAccounts(db::Connection& c, const QString& typed, const QString& filter);
void addWardTables(QList<db::Table>& tables);
void loadWardDemoData(db::Connection& c);
void addCorrectionTables(QList<db::Table>& tables);
void registerCorrectionProcedures();
void loadCorrectionDemoData(db::Connection& c);
void addNormalValueTables(QList<db::Table>& tables);
void registerNormalValueProcedures();
void addInterpretationTables(QList<db::Table>& tables);
void registerInterpretationProcedures();
void loadInterpretationDemoData(db::Connection& c);
void registerInstrumentOrderProcedures();
void loadInstrumentOrderDemoData(db::Connection& c);
void addExamItemTables(QList<db::Table>& tables);
void registerExamItemProcedures();
void loadExamItemDemoData(db::Connection& c);
// Over the demo history: the items of two more exams and the analyser
// results of the lines it ran.
void addReagentDemoHistory(db::Connection& c);
void loadNormalValueDemoData(db::Connection& c);
void addAccountTables(QList<db::Table>& tables);
void registerAccountProcedures();
void loadAccountDemoData(db::Connection& c);
void addReleaseTables(QList<db::Table>& tables);
void registerReleaseProcedures();
void registerPricingProcedures();
void loadReleaseDemoData(db::Connection& c);
void addInventoryTables(QList<db::Table>& tables);
void registerInventoryProcedures();
void registerLateChargeProcedures();
void loadLateChargeDemoData(db::Connection& c);
void registerCashCommunicationProcedures();
void loadCashCommunicationDemoData(db::Connection& c);
// About thirteen months of past work before the server's date (./lab demo).
// It pins the connection's clock to each event it writes and leaves the
// clock unpinned.
void loadDemoHistory(db::Connection& c);
// The history's result sheets (demo_resultsheets.cpp): the items of the
// urinalysis, fecalysis and blood gas with the limits of the electrolytes;
// the result values of an exam drawn from rng (those items', else
// `otherwise` alone); electrolyte panels and more of those sheets charged
// and resulted from `first` to the day before `today`.
void loadResultSheetDemoCatalogue(db::Connection& c);
QVariantList demoResultValues(QRandomGenerator& rng, const QString& exam, const QString& otherwise);
void loadResultSheetDemoHistory(db::Connection& c, const QDate& first, const QDate& today);
void addCultureTables(QList<db::Table>& tables);
void registerCultureProcedures();
void registerMicroReportProcedures();
void addStatisticsTables(QList<db::Table>& tables);
void registerStatisticsReportProcedures();
void loadStatisticsDemoData(db::Connection& c);
void registerAnnualReportProcedures();
// The performance measurement of the annual statistics (procedures_reports_performance.cpp).
void registerPerformanceMeasurementProcedures();
// The thin earlier years of the demo history (run after loadDemoHistory).
void loadAnnualDemoHistory(db::Connection& c);
// The ten-year graphs' one row a year (procedures_reports_graphs.cpp).
void registerAnnualGraphProcedures();
void registerFeeReportProcedures();
void addFeeReportTables(QList<db::Table>& tables);
// The cashier's receipt dates of the demo history's official receipts,
// written after loadDemoHistory.
void loadDemoReceipts(db::Connection& c);
void registerMoneyReportProcedures();
void registerWorkloadReportProcedures();
// Turnaround targets for the demo catalogue's exams.
void loadTurnaroundDemoData(db::Connection& c);
void registerReagentReportProcedures();
void loadCultureDemoData(db::Connection& c);

// The patient of a charged line or stored request: the registration's
// record (Lab_Get_PatientInfo) when on file, else the walk-in patient with
// that hospital number; empty when neither is.
db::Recordset slipPatient(db::Connection& c, const QString& idNum, const QString& hospNum);

} // namespace lab::databases
