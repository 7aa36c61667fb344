// Every stored procedure and function that the program calls is registered.
// A call of an unknown name only fails when it runs, often in a poll that
// swallows its errors; this test reads the names out of the sources and
// the report templates instead, so a missing one fails the build's tests.
#include "databases/databases.h"
#include "platform/db/procedures.h"
#include "platform/db/sqlrewrite.h"
#include "support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace lab;

namespace {

struct Literal {
    QString text;
    QString codeBefore;  // the code (no strings, no comments) just before it
};

// The string literals of a C++ source, with the code that leads up to each.
QList<Literal> stringLiterals(const QString& src)
{
    QList<Literal> out;
    QString code;
    const int n = int(src.size());
    for (int i = 0; i < n;) {
        const QChar c = src.at(i);
        const QChar next = i + 1 < n ? src.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && src.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = int(src.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && src.at(i) != QLatin1Char('\''))
                i += src.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
            code += QStringLiteral("' '");
        } else if (c == QLatin1Char('"')) {
            QString text;
            ++i;
            while (i < n && src.at(i) != QLatin1Char('"')) {
                if (src.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    text += src.at(i + 1);
                    i += 2;
                } else {
                    text += src.at(i++);
                }
            }
            ++i;
            out.append({text, code.right(60)});
            code += QStringLiteral("\"\"");
        } else {
            code += c;
            ++i;
        }
    }
    return out;
}

const QString kDatabases = QStringLiteral("LABORATORY|BUILD_FILE|PATIENT_DATA|STATION|BILLING|RADIOLOGY|HEMODIALYSIS|REGISTER|INVENTORY|PASSWORD");

// The routines a source names: a whole literal "Db..Name" or "Db.dbo.Name"
// that is not a table, a function called inside statement text, and an
// unqualified name handed straight to call() or shaped like a procedure.
QSet<QString> routinesOf(const QString& src, const QSet<QString>& tables)
{
    static const QRegularExpression qualified(QStringLiteral("^\\s*(%1)\\.(?:\\.|dbo\\.)?([A-Za-z_]\\w*)\\s*$").arg(kDatabases),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inStatement(QStringLiteral("\\b(%1)\\.(?:\\.|dbo\\.)?([A-Za-z_]\\w*)\\s*\\(").arg(kDatabases),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedureShape(
        QStringLiteral("^(sp[A-Z]\\w*|[Ss][Pp]_\\w+|[Ll][Aa][Bb]_\\w+|fn_\\w+|[Dd]rug_\\w+|[Rr]adio_\\w+|[Gg]lobal_\\w+)$"));
    static const QRegularExpression handedToCall(QStringLiteral("\\bcall\\(\\s*(?:(?:QStringLiteral|QLatin1String|L)\\s*\\()?\\s*$"));
    static const QRegularExpression bareName(QStringLiteral("^[A-Za-z_]\\w*$"));

    QSet<QString> names;
    auto add = [&](const QString& name) {
        const QString key = db::normalizeRoutineName(name);
        if (!tables.contains(key))
            names.insert(key);
    };
    for (const Literal& l : stringLiterals(src)) {
        const QRegularExpressionMatch q = qualified.match(l.text);
        if (q.hasMatch()) {
            if (q.captured(2).compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)  // a file name: "LABORATORY.db"
                add(q.captured(1) + QStringLiteral("..") + q.captured(2));
            continue;
        }
        for (auto it = inStatement.globalMatch(l.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            add(m.captured(1) + QStringLiteral("..") + m.captured(2));
        }
        const bool bare = bareName.match(l.text).hasMatch();
        // Upper-case names with underscores are environment variables.
        const bool shaped = procedureShape.match(l.text).hasMatch() && l.text != l.text.toUpper();
        if (bare && (shaped || handedToCall.match(l.codeBefore).hasMatch()))
            add(l.text);
    }
    return names;
}

// Report templates name a procedure of the report's database (LABORATORY
// when the template names none: the caller's database is the default).
QSet<QString> routinesOfTemplate(const QString& xml)
{
    static const QRegularExpression database(QStringLiteral("<report\\b[^>]*\\bdatabase=\"([^\"]+)\""));
    static const QRegularExpression procedure(QStringLiteral("<procedure\\b[^>]*\\bname=\"([^\"]+)\""));
    QSet<QString> names;
    // A template without its own database reads LABORATORY's.
    QString db = database.match(xml).captured(1);
    if (db.isEmpty())
        db = QStringLiteral("LABORATORY");
    for (auto it = procedure.globalMatch(xml); it.hasNext();)
        names.insert(db::normalizeRoutineName(db + QStringLiteral("..") + it.next().captured(1)));
    return names;
}

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TestProcedureNames : public QObject {
    Q_OBJECT

    // Where each routine the program calls is named.
    QMap<QString, QStringList> m_called;

private slots:
    void initTestCase()
    {
        QSet<QString> tables;
        for (const db::Table& t : databases::allTables())
            tables.insert(db::normalizeRoutineName(t.database + QStringLiteral("..") + t.name));
        const QString root = QStringLiteral(LAB_SOURCE_DIR);
        QDirIterator sources(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            for (const QString& name : routinesOf(readAll(path), tables))
                m_called[name] << path.mid(root.size() + 1);
        }
        QDirIterator templates(root + QStringLiteral("/reports"), {QStringLiteral("*.rpt"), QStringLiteral("*.RPT")}, QDir::Files);
        while (templates.hasNext()) {
            const QString path = templates.next();
            for (const QString& name : routinesOfTemplate(readAll(path)))
                m_called[name] << path.mid(root.size() + 1);
        }
    }

    // The reader finds the names however a call is written.
    void readerFindsEveryFormOfName()
    {
        const QSet<QString> tables{QStringLiteral("BUILD_FILE.TBCOLABEXAM")};
        const QString src = QStringLiteral(
            "c.call(QStringLiteral(\"Laboratory..Lab_One\"), {});\n"
            "c.call(QStringLiteral(\"Radiology.dbo.fn_Two\"), {x});\n"
            "c.call(QStringLiteral(\"Verifiy_Three\"));\n"
            "const CodeListKind k{QStringLiteral(\"Build_File..tbCoLabExam\"), QStringLiteral(\"Lab_BF_Four\")};\n"
            "c.scalar(QStringLiteral(\"SELECT Billing..fn_Five(?) AS x FROM Build_File..tbCoLabExam\"));\n"
            "// c.call(QStringLiteral(\"Laboratory..Lab_Commented\"));\n"
            "qEnvironmentVariable(\"LAB_DATA_DIR\"); d.filePath(QStringLiteral(\"LABORATORY.db\")); QChar q('\"');\n");
        const QSet<QString> expected{QStringLiteral("LABORATORY.LAB_ONE"), QStringLiteral("RADIOLOGY.FN_TWO"),
                                     QStringLiteral("LABORATORY.VERIFIY_THREE"), QStringLiteral("LABORATORY.LAB_BF_FOUR"),
                                     QStringLiteral("BILLING.FN_FIVE")};
        QCOMPARE(routinesOf(src, tables), expected);
        QVERIFY(!m_called.isEmpty());
        QVERIFY(m_called.contains(QStringLiteral("LABORATORY.LAB_GETUSERRIGHTS")));
    }

    void everyCalledRoutineIsRegistered()
    {
        const db::ProcedureRegistry& registry = db::ProcedureRegistry::instance();
        QStringList missing;
        for (auto it = m_called.cbegin(); it != m_called.cend(); ++it)
            if (!registry.find(it.key()))
                missing << QStringLiteral("%1 (called in %2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not registered:\n  ") + missing.join(QStringLiteral("\n  "))));
    }
};

LAB_TEST_MAIN(TestProcedureNames)
#include "tst_procedurenames.moc"
