#pragma once

// A template rendered headlessly on a test database, for the golden files
// (test::compareGolden). LAB_WRITE_PDF=<folder> keeps a PDF of each
// print-out and a picture of its first page. Tests that include this link
// lab_reporting.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace lab::test {

// A subreport's name and its own values, as OpenSubReport hands them over.
using SubReportValues = QList<QPair<QString, QVariantList>>;

inline std::shared_ptr<const reporting::RenderedReport> renderTemplate(db::Connection& c, const QString& reportsDir, const QString& file,
                                                                       const QString& database, const QVariantList& values,
                                                                       const SubReportValues& subReports = {},
                                                                       const QString& employeeCode = {})
{
    auto r = reporting::Report::open(reporting::findFileIgnoringCase(reportsDir, file));
    r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
    if (!employeeCode.isEmpty()) {
        r->setBuiltin(QStringLiteral("EmployeeCode"), employeeCode);
        // Named as the program names the user who prints: the name on file,
        // else the code.
        QString name = employeeCode;
        for (const db::Row e : c.query(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {employeeCode}))
            if (!e.text(QStringLiteral("EmployeeName")).trimmed().isEmpty())
                name = e.text(QStringLiteral("EmployeeName")).trimmed();
        r->setBuiltin(QStringLiteral("EmployeeName"), name);
    }
    r->setDatabase(database);
    r->setParameterValues(values);
    for (const auto& s : subReports) {
        reporting::Report* sub = r->subreport(s.first);
        sub->setDatabase(database);
        sub->setParameterValues(s.second);
    }
    auto out = r->render(c);
    const QString pdfDir = qEnvironmentVariable("LAB_WRITE_PDF");
    if (!pdfDir.isEmpty()) {
        reporting::writePdf(*out, QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
        // And the first page as a picture, to look at without a PDF viewer.
        reporting::pageImage(*out, 0, 4.0).save(QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
    }
    return out;
}


} // namespace lab::test
