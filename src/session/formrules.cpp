/*
 * Holds the form rules that need no widget: it parses compact grid texts into lists, looks for a
 * repeated code through a callback, and asks the database about format codes and exam
 * restrictions. The window code applies the lists to its grids; the two look-ups share
 * moduleConnection.
 */
#include "session/formrules.h"
#include "platform/db/connection.h"
#include "session/modmain.h"

namespace lab {

int BlockApostrophe(int keyAscii) { return keyAscii == '\'' ? int('`') : keyAscii; }

QStringList gridHeadings(int count, const QString& headings)
{
    QStringList out;
    qsizetype from = 0;
    // Starts at 1 because column 0 gets no heading: count 3 takes at most two pieces, so
    // "CODE?NAME?STATUS?" yields CODE and NAME.
    for (int col = 1; col < count; ++col) {
        const qsizetype mark = headings.indexOf(QLatin1Char('?'), from);
        if (mark < 0)
            break;
        out << headings.mid(from, mark - from);
        from = mark + 1;
    }
    return out;
}

QList<ColumnAlign> gridAlignments(const QString& text)
{
    QList<ColumnAlign> out;
    for (QChar c : text) {
        if (c == QLatin1Char('<'))
            out << ColumnAlign::Left;
        else if (c == QLatin1Char('>'))
            out << ColumnAlign::Right;
        else if (c == QLatin1Char('^'))
            out << ColumnAlign::Center;
    }
    return out;
}

QList<std::optional<int>> twipsList(const QString& text)
{
    QList<std::optional<int>> out;
    if (text.isEmpty())
        return out;
    QStringList items = text.split(QLatin1Char(','));
    // A closing comma would add an empty item of its own: "3500,1000,," splits into four, and
    // three are kept, the third setting nothing.
    if (text.endsWith(QLatin1Char(',')))
        items.removeLast();
    for (const QString& item : items) {
        bool ok = false;
        const int v = item.trimmed().toInt(&ok);
        out << (ok && v >= 0 ? std::optional<int>(v) : std::nullopt);
    }
    return out;
}

int findDuplicateLine(int rows, int row, const QString& code, const std::function<QString(int)>& codeOfLine)
{
    for (int r = 1; r < rows; ++r)
        if (r != row && codeOfLine(r) == code)
            return r;
    return -1;
}

QString GetFormatCode(const QString& first, const QString& second)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory.dbo.fn_LabGetFormatCode"), {first, second});
    if (rs.isEmpty())
        return QString();
    const QString code = rs.first().text(0).trimmed();
    return code == QLatin1String("0") ? QString() : code;
}

bool IsUnrestrictedExam(const QString& examCode, bool unrestrictedSwitch, bool clearedForLab)
{
    if (!unrestrictedSwitch || clearedForLab)
        return true;
    // isnull turns a NULL mark into "0", so an unmarked exam counts as restricted while one
    // missing from the table passes.
    const db::Recordset rs = moduleConnection().query(
        QStringLiteral("SELECT isnull(Unrestricted, '0') AS Unrestricted FROM Build_file..tbcolabExam WHERE LAbexamId = ?"), {examCode});
    if (rs.isEmpty())
        return true;
    const QString v = rs.first().text(QStringLiteral("Unrestricted")).trimmed();
    return !(v == QLatin1String("0") || v.isEmpty());
}

} // namespace lab
