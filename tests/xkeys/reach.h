#pragma once

// How the keyboard tests reach the windows they type in, shared by the
// tests of a case and the tests that type it at two speeds.

#include "app/windowtable.h"
#include "charging/ward/frmcommunication.h"
#include "results/frmrandomentry.h"
#include "results/frmresultentry.h"
#include "results/resultscore.h"
#include "suite/picklist.h"
#include "suite/resultcomponents.h"
#include "support/testsupport.h"
#include "xkeys/xkeys.h"

#include <QTableWidget>

#include <memory>

namespace lab::test::xkeys {

// The demo's complete blood count of LB2600103 (hematology), the line the
// result tests type in, as the demo has it: restore() brings it back after
// a test saved results on it. The road to it goes by the patient's name and
// takes the line the result entries list, so every line of the patient is
// brought back, whichever the list showed.
class ResultLine {
public:
    // Reads the line from the demo database (initTestCase).
    bool load(db::Connection& c)
    {
        line = c.scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                        {QStringLiteral("LB2600103"), QStringLiteral("33")})
                   .toString();
        if (line.isEmpty())
            return false;
        const db::Recordset info = c.call(QStringLiteral("LABORATORY..Lab_Get_PatientInformation"), {line});
        if (info.isEmpty())
            return false;
        lastName = info.first().text(QStringLiteral("PatientName")).section(u',', 0, 0).trimmed();
        const QString patient = QStringLiteral("RequestNum IN (SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE HospNum = "
                                               "(SELECT HospNum FROM LABORATORY..tbLabMaster WHERE RequestNum = ?))");
        m_lines = c.query(QStringLiteral("SELECT RequestNum, RequestStatus FROM LABORATORY..tbLabMaster WHERE ") + patient, {line.toLongLong()});
        m_values = c.query(QStringLiteral("SELECT * FROM LABORATORY..tbLabResultValues WHERE ") + patient, {line.toLongLong()});
        m_logbook = c.query(QStringLiteral("SELECT * FROM LABORATORY..tbLabLogBook WHERE ") + patient, {line.toLongLong()});
        return true;
    }

    // The patient's lines, values and logbook rows as load() found them.
    void restore(db::Connection& c) const
    {
        for (const db::Row l : m_lines) {
            const qint64 n = l.integer(QStringLiteral("RequestNum"));
            c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"), {n});
            c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), {n});
            c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"),
                      {l.value(QStringLiteral("RequestStatus")), n});
        }
        for (const db::Recordset* rows : {&m_values, &m_logbook}) {
            const QString table = rows == &m_values ? QStringLiteral("LABORATORY..tbLabResultValues") : QStringLiteral("LABORATORY..tbLabLogBook");
            for (const db::Row r : *rows) {
                QVariantList values;
                for (const QString& column : rows->columns())
                    values << r.value(column);
                c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, rows->columns().join(u','), QStringList(values.size(), QStringLiteral("?")).join(u',')),
                          values);
            }
        }
    }

    // F11, the section, the patient's name, and the line of the complete
    // blood count chosen in the patient's lines, as a clerk reaches it.
    void toThePatientsLine(Typist& typist) const
    {
        const QString type = line;
        typist.key(QStringLiteral("F11"))
            .until([] { return activeWindowIs<suite::frmPickList>() && settled(); }, QStringLiteral("the section list"))
            .text(QStringLiteral("HEMATOLOGY"))
            .key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<frmRandomEntry>() && settled(); }, QStringLiteral("the result entries"))
            .text(lastName)
            .key(QStringLiteral("Return"))
            .until([] { return settled() && shownWindow<frmRandomEntry>()->grdEntries->rowCount() > 0; }, QStringLiteral("the patient's lines"))
            .key(QStringLiteral("Down"))
            .then([type] {
                // The line of the complete blood count, as the clerk's eye finds it.
                QTableWidget* lines = shownWindow<frmRandomEntry>()->grdEntries;
                for (int r = 0; r < lines->rowCount(); ++r)
                    if (lines->item(r, results::kTypeColumn)->text() == type)
                        lines->setCurrentCell(r, 0);
            });
    }

    // From the patient's line: Enter Result (the launcher), Alt+E (the
    // analyser's result entry), results typed down the grid row by row to
    // the last row (Monocytes), where the keys are left.
    void toTheLastResult(Typist& typist) const
    {
        using suite::ResultEntryDialog;
        toThePatientsLine(typist);
        auto results = std::make_shared<Typist>();
        typist.key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<frmResultEntry>() && settled(); }, QStringLiteral("the launcher"))
            .key(QStringLiteral("Alt+E"))
            .until([] { return activeWindowIs<ResultEntryDialog>() && settled(); }, QStringLiteral("the analyser's result entry"))
            .then([results] {
                // The results typed down the grid, once its rows are seen.
                ResultEntryDialog* entry = shownWindow<ResultEntryDialog>();
                for (int r = 0; r + 1 < entry->grdItems->rowCount(); ++r)
                    results->text(QStringLiteral("5.%1").arg(r)).key(QStringLiteral("Down"));
                results->start();
            })
            .until([results] { return results->done(); }, QStringLiteral("the results typed"), 30000)
            .until([] {
                ResultEntryDialog* entry = shownWindow<ResultEntryDialog>();
                return settled() && entry && entry->grdItems->currentRow() == entry->grdItems->rowCount() - 1;
            }, QStringLiteral("Monocytes"));
    }

    QString line;      // the request number
    QString lastName;  // the patient's, as the clerk types it

private:
    db::Recordset m_lines;
    db::Recordset m_values;
    db::Recordset m_logbook;
};

// The ward request window, made as the program makes it (not yet shown).
inline std::unique_ptr<frmCommunication> wardWindow()
{
    std::unique_ptr<QWidget> made(madeWindows().value(QStringLiteral("frmCommunication"))());
    return std::unique_ptr<frmCommunication>(qobject_cast<frmCommunication*>(made.release()));
}

} // namespace lab::test::xkeys
