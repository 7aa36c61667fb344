#pragma once

// Golden files of the print-outs: a template rendered headlessly on a test
// database and compared line by line with a checked-in text. Setting
// LAB_UPDATE_GOLDEN=1 writes the golden file afresh (read the diff before
// committing it); LAB_WRITE_PDF=<folder> keeps a PDF of each print-out and a
// picture of its first page.
// Tests that include this link lab_reporting.

#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace lab::test {

inline std::shared_ptr<const reporting::RenderedReport> renderTemplate(db::Connection& c, const QString& reportsDir, const QString& file,
                                                                       const QString& database, const QVariantList& values)
{
    auto r = reporting::Report::open(reporting::findFileIgnoringCase(reportsDir, file));
    r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
    r->setDatabase(database);
    r->setParameterValues(values);
    auto out = r->render(c);
    const QString pdfDir = qEnvironmentVariable("LAB_WRITE_PDF");
    if (!pdfDir.isEmpty()) {
        reporting::writePdf(*out, QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
        // And the first page as a picture, to look at without a PDF viewer.
        reporting::pageImage(*out, 0, 4.0).save(QDir(pdfDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
    }
    return out;
}

inline void compareGolden(const QString& path, const QString& actual)
{
    if (qEnvironmentVariableIsSet("LAB_UPDATE_GOLDEN")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("missing golden file %1").arg(path)));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMin(expected.size(), got.size()); ++i)
        QCOMPARE(got[i], expected[i]);
    QCOMPARE(got.size(), expected.size());
}

} // namespace lab::test
