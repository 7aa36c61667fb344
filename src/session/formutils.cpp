/*
 * Gives windows their shared behaviour and parts: typed keys rewritten by a rule, an embossed
 * heading, grids set up from compact texts, duplicate tests on request grids, and ready-made
 * labels. Widgets are found by object name, so makeHeaderLabel and EmbossHeader, or a window and
 * its grid, depend on the same spelling. Two event filters, one for keys and one for the heading,
 * belong to the widget they watch and go with it. Parsing and comparing are left to formrules; the
 * functions here apply the results to widgets.
 */
#include "session/formutils.h"

#include "platform/core/patientkind.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/factory.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QVariant>
#include <stdexcept>

namespace lab {

namespace {

bool isTextBox(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// Reaches the grid by property and method name alone, so its class does not matter as long as it
// has the right members. The codes compared are those in column 1.
bool duplicateIn(const char* gridName, int row, const QString& code, QWidget* window)
{
    QObject* grid = window ? window->findChild<QObject*>(QLatin1String(gridName)) : nullptr;
    if (!grid)
        throw std::logic_error(std::string("the window has no ") + gridName);
    const int rows = grid->property("Rows").toInt();
    const int found = findDuplicateLine(rows, row, code, [grid](int r) {
        QString text;
        // A direct call is needed for the text to be there when invokeMethod comes back; the
        // invocation fails when the grid has no such member taking two ints.
        if (!QMetaObject::invokeMethod(grid, "Get_CellText", Qt::DirectConnection, Q_RETURN_ARG(QString, text), Q_ARG(int, r), Q_ARG(int, 1)))
            throw std::logic_error("the request grid has no Get_CellText");
        return text;
    });
    // Runs after the scan whether or not a match was found; an exception from the callback leaves
    // before it.
    grid->setProperty("Row", row);
    return found >= 0;
}

// Keeps the heading's copies on their offsets from the heading.
class EmbossFollower : public QObject {
public:
    // The copies must exist by now, since place() runs at once.
    EmbossFollower(QLabel* heading, QList<QLabel*> copies) : QObject(heading), m_heading(heading), m_copies(std::move(copies))
    {
        heading->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_heading) {
            // Raising the heading or moving the copies sends the heading none of these events, so
            // place() does not set itself off again.
            if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
                place();
            else if (e->type() == QEvent::Hide)
                for (QLabel* c : m_copies)
                    c->hide();
        }
        return false;
    }
    void place()
    {
        static const int offsets[4][2] = {{-10, -10}, {10, 10}, {20, 20}, {0, 0}};
        for (int i = 0; i < m_copies.size(); ++i) {
            QLabel* c = m_copies[i];
            c->setText(m_heading->text());
            // The sign is taken off before the conversion and put back after it, so ui::twips gets
            // magnitudes and -10 and 10 shift by equal distances.
            c->setGeometry(m_heading->geometry().translated(offsets[i][0] < 0 ? -ui::twips(-offsets[i][0]) : ui::twips(offsets[i][0]),
                                                            offsets[i][1] < 0 ? -ui::twips(-offsets[i][1]) : ui::twips(offsets[i][1])));
            // A heading whose window is not on screen yet is neither visible nor hidden; the
            // second test lets the copies appear together with it.
            c->setVisible(m_heading->isVisible() || !m_heading->isHidden());
        }
        // Stacking from the bottom: three shifted copies, the heading, then the fourth copy, which
        // lies exactly over the heading in the same text colour.
        for (int i = 0; i < 3 && i < m_copies.size(); ++i)
            m_copies[i]->raise();
        m_heading->raise();
        if (m_copies.size() == 4)
            m_copies[3]->raise();
    }

private:
    QLabel* m_heading;
    QList<QLabel*> m_copies;
};

Qt::Alignment toQt(ColumnAlign a)
{
    switch (a) {
    case ColumnAlign::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case ColumnAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlign::Center: return Qt::AlignCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

class KeyRule : public QObject {
public:
    KeyRule(QLineEdit* box, std::function<int(int)> rule) : QObject(box), m_box(box), m_rule(std::move(rule)) { box->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_box || e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // A command key is no typing: the box's own Ctrl keys (copy, paste)
        // pass, and an Alt key that reached it (the mnemonic of a disabled
        // button) leaves no letter in it.
        const Qt::KeyboardModifiers mods = k->modifiers();
        if (mods & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        if (mods & Qt::AltModifier)
            return k->text().size() == 1 && k->text().at(0).isPrint();
        int code = 0;
        if (k->key() == Qt::Key_Backspace)
            code = 8;
        else if (k->text().size() == 1 && k->text().at(0).isPrint())
            code = k->text().at(0).unicode();
        else
            return false;  // navigation and editing keys pass
        const int out = m_rule(code);
        // An unchanged code lets the box handle the key itself. A changed one is typed in its
        // place and the key swallowed: with BlockApostrophe, 39 comes back as 96 and a back-quote
        // is inserted. A changed result of 0 or 8 types nothing.
        if (out == code)
            return false;
        if (out != 0 && out != 8)
            m_box->insert(QString(QChar(out)));
        return true;
    }

private:
    QLineEdit* m_box;
    std::function<int(int)> m_rule;
};

} // namespace

void UpperCaseKey(int& keyAscii)
{
    QWidget* focus = QApplication::focusWidget();
    // qobject_cast gives null for a null widget, so only the parent look-up needs its own check.
    // That look-up catches a child widget of a combo box.
    if (isTextBox(focus) || qobject_cast<QComboBox*>(focus) || (focus && qobject_cast<QComboBox*>(focus->parentWidget())))
        keyAscii = QChar(keyAscii).toUpper().unicode();
}

void SelectAllText()
{
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        box->selectAll();
    else if (auto* edit = qobject_cast<QTextEdit*>(QApplication::focusWidget()))
        edit->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()))
        plain->selectAll();
}

bool IsDuplicateInput(int row, const QString& code, QWidget* window) { return duplicateIn("grdInput", row, code, window); }
bool IsDuplicateNewInput(int row, const QString& code, QWidget* window) { return duplicateIn("grdNewInput", row, code, window); }

void EmbossHeader(QWidget* window)
{
    auto* heading = window ? window->findChild<QLabel*>(QStringLiteral("lblHeader_0")) : nullptr;
    // An existing lblHeader_1 means the copies were made before; a second call would otherwise lay
    // another four over them.
    if (!heading || window->findChild<QLabel*>(QStringLiteral("lblHeader_1")))
        return;
    QWidget* parent = heading->parentWidget();
    // In the order of copies 1 to 4: shifted up-left, down-right by 10 twips, down-right by 20,
    // and the face on top. The colours are read once, here.
    const QColor colours[4] = {parent->palette().color(QPalette::Window), QColor(192, 192, 192),
                               parent->palette().color(QPalette::ButtonText), heading->palette().color(QPalette::WindowText)};
    QList<QLabel*> copies;
    for (int i = 1; i <= 4; ++i) {
        auto* copy = new QLabel(heading->text(), parent);
        copy->setObjectName(QStringLiteral("lblHeader_%1").arg(i));
        copy->setFont(heading->font());
        copy->setAlignment(heading->alignment());
        // The fourth copy covers the heading, so mouse events must pass through the copies to what
        // lies beneath.
        copy->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = copy->palette();
        p.setColor(QPalette::WindowText, colours[i - 1]);
        copy->setPalette(p);
        copies << copy;
    }
    new EmbossFollower(heading, copies);
}

void FormatGridHeader(QTableWidget* grid, int count, const QString& headings)
{
    grid->setColumnCount(count);
    const QStringList pieces = gridHeadings(count, headings);
    // Piece 0 belongs to column 1, so column 0 gets an empty heading, as does a column past the
    // last piece.
    for (int c = 0; c < count; ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(c >= 1 && c - 1 < pieces.size() ? pieces.at(c - 1) : QString()));
}

void SetGridAlignment(QTableWidget* grid, const QString& alignment)
{
    const QList<ColumnAlign> marks = gridAlignments(alignment);
    for (int col = 0; col < marks.size() && col < grid->columnCount(); ++col) {
        const Qt::Alignment a = toQt(marks.at(col));
        // Cells without an item are skipped and keep no alignment for later, so the grid must be
        // filled before this is called.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* item = grid->item(r, col))
                item->setTextAlignment(a);
        if (QTableWidgetItem* head = grid->horizontalHeaderItem(col))
            head->setTextAlignment(a);
    }
}

void ShowSelectedItems(QWidget* window, const QVariant&, const QVariant&, int cols, int rows, int fixedCols, int fixedRows,
                       const QString& format, const QString& helpLine, const QString& widths, const QString& heights,
                       const QString& title)
{
    window->setWindowTitle(title);
    for (const char* name : {"lblTitle", "lblSTitle"})
        if (auto* label = window->findChild<QLabel*>(QLatin1String(name)))
            label->setText(QStringLiteral("   ") + title);
    if (auto* help = window->findChild<QLabel*>(QStringLiteral("lblHelpTip")))
        help->setText(helpLine);
    auto* grid = window->findChild<QTableWidget*>(QStringLiteral("grdDispWindow"));
    if (!grid)
        throw std::logic_error("the list window has no grdDispWindow");
    grid->setColumnCount(cols);
    // rows counts the heading rows but the table holds body rows alone: rows 10 with fixedRows 1
    // makes 9, and fewer rows than headings makes 0.
    grid->setRowCount(qMax(0, rows - qMax(0, fixedRows)));
    grid->setProperty("FixedCols", fixedCols);
    grid->setProperty("FixedRows", fixedRows);
    grid->horizontalHeader()->setVisible(fixedRows > 0);
    grid->verticalHeader()->setVisible(false);
    const QStringList pieces = format.split(QLatin1Char('|'));
    for (int c = 0; c < cols; ++c) {
        QString heading = c < pieces.size() ? pieces.at(c) : QString();
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        // A leading mark sets the heading's alignment and is cut off: ">Amount" becomes a
        // right-aligned "Amount". The cells below are not aligned here.
        if (!heading.isEmpty() && QStringLiteral("<>^").contains(heading.at(0))) {
            align = toQt(gridAlignments(heading.left(1)).value(0));
            heading.remove(0, 1);
        }
        auto* item = new QTableWidgetItem(heading);
        item->setTextAlignment(align);
        grid->setHorizontalHeaderItem(c, item);
    }
    const auto w = twipsList(widths);
    for (int c = 0; c < w.size() && c < cols; ++c)
        if (w.at(c))
            grid->setColumnWidth(c, ui::twips(*w.at(c)));
    const auto h = twipsList(heights);
    for (int r = 0; r < h.size(); ++r) {
        if (!h.at(r))
            continue;
        // Item r counts the heading rows first: with fixedRows 1, item 0 sets the header's height
        // and item 2 that of table row 1.
        if (r < fixedRows)
            grid->horizontalHeader()->setFixedHeight(ui::twips(*h.at(r)));
        else if (r - fixedRows < grid->rowCount())
            grid->setRowHeight(r - fixedRows, ui::twips(*h.at(r)));
    }
}

void installKeyRule(QLineEdit* box, std::function<int(int)> rule) { new KeyRule(box, std::move(rule)); }

std::shared_ptr<suite::IPatientSearch> openPatientSearch(QWidget* parent, const QString& title)
{
    // A ComponentError from making or connecting the search becomes a message; other exceptions
    // reach the caller. A null from the factory is passed on without a message, so callers must
    // test the result.
    try {
        auto search = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        if (search)
            search->InitConnection(modMain().Connection, modMain().MtsServerName);
        return search;
    } catch (const suite::ComponentError& e) {
        ui::message(e.message(), title, ui::Icon::Exclamation, parent);
        return nullptr;
    }
}

QLabel* makeHeaderLabel(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    // EmbossHeader looks for this name among the window's children, so the label must be under the
    // window before that call.
    heading->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    return heading;
}

QLabel* makeBatchTotalLabel(QWidget* parent, int minimumTwips)
{
    auto* total = new QLabel(QStringLiteral("0.00"), parent);
    total->setObjectName(QStringLiteral("lblBatchTotal"));
    total->setFrameShape(QFrame::StyledPanel);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setMinimumWidth(ui::twips(minimumTwips));
    QFont f = total->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    total->setFont(f);
    return total;
}

// The caller's array must have room for count pointers; the labels put there are owned by parent.
void makeRequestValueLabels(QWidget* parent, QLabel** labels, int count, int minimumTwips)
{
    for (int i = 0; i < count; ++i) {
        labels[i] = new QLabel(parent);
        labels[i]->setObjectName(QStringLiteral("lblRequestEntry_%1").arg(i));
        labels[i]->setFrameShape(QFrame::StyledPanel);
        labels[i]->setMinimumWidth(ui::twips(minimumTwips));
        // From index 3 on the labels are amounts. resetRequestValueLabels splits at the same
        // index, so the two must change together.
        if (i >= 3)
            labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    resetRequestValueLabels(labels, count);
}

void resetRequestValueLabels(QLabel* const* labels, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i < 3)
            labels[i]->clear();
        else
            labels[i]->setText(QStringLiteral("0.00"));
    }
}

bool confirmExitWithoutSaving(QWidget* parent)
{
    return ui::ask(QStringLiteral("Are you sure you want to exit without saving?"), QStringLiteral("Message"), true, parent);
}

void fillTransplantDialysis(QComboBox* transplant, QComboBox* dialysis)
{
    const auto refill = [](QComboBox* box, const QStringList& items) {
        // Clearing first keeps a second fill from appending the choices again.
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(0);
    };
    refill(transplant, patientkind::transplantChoices());
    refill(dialysis, patientkind::dialysisChoices());
}

} // namespace lab
