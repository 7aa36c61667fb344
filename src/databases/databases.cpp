#include "databases/databases.h"
#include "databases/copiedtexts.h"
#include "databases/billreversal.h"
#include "databases/sectiontargets.h"
#include "databases/upgrade.h"
#include "platform/db/sqlrewrite.h"
#include "platform/db/transaction.h"
#include "platform/db/textlimits.h"

namespace lab::databases {

QList<db::Table> allTables()
{
    QList<db::Table> t;
    addSessionTables(t);
    addPatientTables(t);
    addRequestTables(t);
    addMasterTableTables(t);
    addMainWindowTables(t);
    addCatalogueTables(t);
    addReportTables(t);
    addSettingsTables(t);
    addLookup2Tables(t);
    addFormatTables(t);
    addPostingTables(t);
    addSignInTables(t);
    addResultTables(t);
    addReportLauncherTables(t);
    addCashTables(t);
    addPathologyTables(t);
    addEntryTables(t);
    addWardTables(t);
    addCorrectionTables(t);
    addNormalValueTables(t);
    addInterpretationTables(t);
    addExamItemTables(t);
    addAccountTables(t);
    addReleaseTables(t);
    addInventoryTables(t);
    addCultureTables(t);
    addStatisticsTables(t);
    addFeeReportTables(t);
    addSectionTargetTables(t);
    return t;
}

void registerAllProcedures()
{
    registerSessionProcedures();
    registerPatientProcedures();
    registerRequestProcedures();
    registerBloodBankProcedures();
    registerMasterTableProcedures();
    registerMainWindowProcedures();
    registerCatalogueProcedures();
    registerReportProcedures();
    registerSettingsProcedures();
    registerLookup2Procedures();
    registerFormatProcedures();
    registerCashProcedures();
    registerCashAssessmentProcedures();
    registerCashCommunicationProcedures();
    registerPathologyProcedures();
    registerEntryProcedures();
    registerNormalValueProcedures();
    registerInterpretationProcedures();
    registerInstrumentOrderProcedures();
    registerExamItemProcedures();
    registerResultProcedures();
    registerResultListProcedures();
    registerAccountProcedures();
    registerCorrectionProcedures();
    registerReleaseProcedures();
    registerPricingProcedures();
    registerInventoryProcedures();
    registerLateChargeProcedures();
    registerCultureProcedures();
    registerMicroReportProcedures();
    registerStatisticsReportProcedures();
    registerAnnualReportProcedures();
    registerAnnualGraphProcedures();
    registerPerformanceTargetProcedures();
    registerPerformanceMeasurementProcedures();
    registerFeeReportProcedures();
    registerMoneyReportProcedures();
    registerWorkloadReportProcedures();
    registerReagentReportProcedures();
    // Headings made from column names read as the schema spells them on
    // every engine.
    QStringList columns;
    for (const db::Table& t : allTables())
        for (const db::Column& c : t.columns)
            columns << c.name;
    db::registerColumnSpellings(columns);
}

namespace {

// The schema as this program describes it, its money columns and text
// limits declared.
QList<db::Table> describedTables()
{
    const QList<db::Table> tables = allTables();
    db::declareMoneyColumns(tables);
    db::declareTextLimits(tables, textLengths(), textCopies());
    return tables;
}

// The stamp of databases that went through every step of this program's
// upgrade: the schema's fingerprint and the names of the steps.
QString schemaStamp(const QList<db::Table>& tables)
{
    return db::SchemaBuilder::fingerprint(tables) + QLatin1Char('+') + upgradeSteps().join(QLatin1Char('+'));
}

} // namespace

QStringList upgradeSteps()
{
    return {QStringLiteral("schema"), QStringLiteral("link-reversals"), QStringLiteral("mark-refunds")};
}

Upgraded upgradeDatabases(db::Connection& c, const std::function<void(const QString& step)>& afterStep)
{
    const QList<db::Table> tables = describedTables();
    const QStringList steps = upgradeSteps();
    const auto done = [&](int step) {
        if (afterStep)
            afterStep(steps.at(step));
    };
    // One transaction over every database: on SQLite the attached files'
    // rollback journals commit together, on PostgreSQL every schema is in
    // the one database. Each step's own transaction is a savepoint in it.
    db::Transaction tx(c);
    Upgraded out;
    db::SchemaBuilder(c).ensure(tables);
    done(0);
    // Reversal lines written before they named their line are linked
    // where the slip, item and kind leave no doubt.
    out.linkedReversals = linkExistingReversals(c);
    done(1);
    // Refunds written before a reversal carried its kind get it from their
    // refund records where those leave no doubt.
    out.markedRefunds = markExistingRefunds(c);
    done(2);
    c.execute(QStringLiteral("DELETE FROM BUILD_FILE..tbSchemaInfo WHERE InfoKey = 'Fingerprint'"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbSchemaInfo (InfoKey, InfoValue) VALUES ('Fingerprint', ?)"), {schemaStamp(tables)});
    tx.commit();
    return out;
}

void createSchema(db::Connection& c) { upgradeDatabases(c); }

void checkSchema(db::Connection& c)
{
    QString stored;
    try {
        stored = c.scalar(QStringLiteral("SELECT InfoValue FROM BUILD_FILE..tbSchemaInfo WHERE InfoKey = 'Fingerprint'")).toString();
    } catch (const db::DbError& e) {
        // A read the user gave up tells nothing of the databases.
        if (e.isCancel())
            throw;
        throw db::DbError(QStringLiteral("The databases at %1 are not laboratory databases, or were made by a much older program. "
                                         "Create them again (./lab demo) or upgrade them (./lab upgrade).")
                              .arg(c.settings().describe()));
    }
    // Another schema, or an upgrade that did not run whole.
    if (stored != schemaStamp(describedTables()))
        throw db::DbError(QStringLiteral("The databases at %1 were made for another version of this program, or their upgrade did not finish. "
                                         "Upgrade them (./lab upgrade) and start again.")
                              .arg(c.settings().describe()));
}

db::ConnectionPtr openChecked(const db::ConnectionSettings& settings)
{
    db::ConnectionPtr c = db::Connection::open(settings, db::OpenMode::Existing);
    checkSchema(*c);
    return c;
}

void clearAllTables(db::Connection& c)
{
    db::Transaction tx(c);
    for (const db::Table& t : allTables()) {
        if (t.name.compare(QLatin1String("tbSchemaInfo"), Qt::CaseInsensitive) == 0)
            continue;  // the schema's own stamp stays
        c.execute(QStringLiteral("DELETE FROM %1..%2").arg(t.database, t.name));
    }
    tx.commit();
}

void loadDemoData(db::Connection& c)
{
    clearAllTables(c);
    db::Transaction tx(c);
    loadSessionDemoData(c);
    loadPatientDemoData(c);
    loadRequestDemoData(c);
    loadMasterTableDemoData(c);
    loadMainWindowDemoData(c);
    loadCatalogueDemoData(c);
    loadSettingsDemoData(c);
    loadLookup2DemoData(c);
    loadFormatDemoData(c);
    loadResultDemoData(c);
    loadReportLauncherDemoData(c);
    loadCashDemoData(c);
    loadPathologyDemoData(c);
    loadWardDemoData(c);
    loadEntryDemoData(c);
    loadNormalValueDemoData(c);
    loadInterpretationDemoData(c);
    loadInstrumentOrderDemoData(c);
    loadExamItemDemoData(c);
    loadAccountDemoData(c);
    loadReleaseDemoData(c);
    loadCorrectionDemoData(c);
    loadLateChargeDemoData(c);
    loadCashCommunicationDemoData(c);
    // The demo's reversal lines name the lines they reverse, as written today.
    linkExistingReversals(c);
    loadCultureDemoData(c);
    loadStatisticsDemoData(c);
    loadTurnaroundDemoData(c);
    loadSectionTargetDemoData(c);
    tx.commit();
}

} // namespace lab::databases
