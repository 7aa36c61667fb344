/*
 * Turns an XML report template into a Template and checks it on the way, so that a mistake
 * surfaces at load as a ReportError naming file and line. Reader first builds a tree of Nodes,
 * then readReport walks it in file order and fills the Template that m_t points to; what is looked
 * up while reading, such as a style, must therefore stand earlier in the file. Subreports go
 * through the same path again, by Template::load or a nested Reader. The rest finds the default
 * paper, the reports folder and files by name, and lists items that reach past the page body.
 */
#include "platform/reporting/template.h"
#include "platform/settings/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace lab::reporting {

namespace {
// A static inside a function is created on first use, so the setter works however early it is
// called. The reference lets setter and getter share one value.
QString& paperOverride()
{
    static QString paper;
    return paper;
}
} // namespace

// An empty string takes the override away again, and defaultPaperSize falls back to the setting.
void setPaperSize(const QString& paper)
{
    paperOverride() = paper;
}

// The override wins over the stored setting, and A4 stands in when both are empty. The name is not
// checked here: readReport rejects an unknown one when a template without its own page is loaded.
QString defaultPaperSize()
{
    if (!paperOverride().isEmpty())
        return paperOverride();
    const QString size = settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Printing"), QStringLiteral("PaperSize")).trimmed();
    return size.isEmpty() ? QStringLiteral("A4") : size;
}

namespace {

// A small tree of the file's elements with their lines, read first so that
// the interpretation below can look ahead and name lines in its messages.
struct Node {
    QString name;
    int line = 0;
    QList<QPair<QString, QString>> attrs;
    QString text;
    // Children are held by value, so adding a child can move its siblings in memory. Reader::read
    // relies on when this happens.
    std::vector<Node> children;
};

// Serves one template: m_file goes into messages, m_folder is where pictures and subreports are
// looked up, and m_t is the Template being filled.
class Reader {
public:
    Reader(QString fileName, QString folder) : m_file(std::move(fileName)), m_folder(std::move(folder)) {}

    std::shared_ptr<Template> read(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        Node root;
        bool haveRoot = false;
        // Holds the path from the root to the open element. The pointers stay valid because a
        // parent's children grow only when its previous child has been closed and popped, so no
        // pointer to a sibling is left on the stack when the vector reallocates.
        std::vector<Node*> stack;
        while (!r.atEnd()) {
            const auto tok = r.readNext();
            if (tok == QXmlStreamReader::StartElement) {
                Node n;
                n.name = r.name().toString();
                n.line = int(r.lineNumber());
                for (const auto& a : r.attributes())
                    n.attrs.append({a.name().toString(), a.value().toString()});
                if (stack.empty()) {
                    if (haveRoot)
                        fail(n.line, QStringLiteral("the file holds more than one <report>"));
                    root = std::move(n);
                    haveRoot = true;
                    stack.push_back(&root);
                } else {
                    stack.back()->children.push_back(std::move(n));
                    stack.push_back(&stack.back()->children.back());
                }
            } else if (tok == QXmlStreamReader::EndElement) {
                stack.pop_back();
            } else if (tok == QXmlStreamReader::Characters && !stack.empty()) {
                // Text can arrive in several pieces, around child elements for instance, so it is
                // appended. Indentation comes along too, which is why the readers of this text
                // trim it.
                stack.back()->text += r.text().toString();
            }
        }
        // atEnd is also true after a parse error, so the loop ends the same way for good and
        // broken XML. This test comes before the one for a missing root to report the real cause.
        if (r.hasError())
            {
            QString why = r.errorString();
            // fail adds its own full stop, so those of the parser's message are removed first.
            while (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            fail(int(r.lineNumber()), QStringLiteral("the file is not well-formed XML: %1").arg(why));
        }
        if (!haveRoot)
            fail(1, QStringLiteral("the file holds no <report>"));
        return readReport(root);
    }

private:
    [[noreturn]] void fail(int line, const QString& what) const
    {
        throw ReportError(QStringLiteral("%1, line %2: %3.").arg(m_file).arg(line).arg(what));
    }

    // Attribute access that remembers what was read, so that a misspelt
    // attribute is reported instead of silently ignored.
    class Attrs {
    public:
        Attrs(const Reader& r, const Node& n) : m_r(r), m_n(n) {}
        // The check for unread attributes runs when the object goes out of scope, so every read
        // must come before that. Destructors are noexcept by default, and without noexcept(false)
        // the throw would end the program.
        ~Attrs() noexcept(false)
        {
            // While another ReportError is unwinding the stack, a second throw from here would
            // terminate the program, and the first message is the one wanted.
            if (std::uncaught_exceptions())
                return;
            for (const auto& a : m_n.attrs)
                if (!m_used.contains(a.first.toLower()))
                    m_r.fail(m_n.line, QStringLiteral("<%1> has no attribute \"%2\"").arg(m_n.name, a.first));
        }
        // Asking is enough to make an attribute known, whether or not it is there. Names are
        // compared without case; if an element carries both X and x, the first one counts.
        bool has(const char* name)
        {
            m_used << QString::fromLatin1(name).toLower();
            for (const auto& a : m_n.attrs)
                if (a.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }
        QString text(const char* name, const QString& def = QString())
        {
            m_used << QString::fromLatin1(name).toLower();
            for (const auto& a : m_n.attrs)
                if (a.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return a.second;
            return def;
        }
        // Only a missing attribute fails here. One that is present but empty passes, and the
        // caller gets the empty text.
        QString required(const char* name)
        {
            if (!has(name))
                m_r.fail(m_n.line, QStringLiteral("<%1> needs the attribute \"%2\"").arg(m_n.name, QLatin1String(name)));
            return text(name);
        }
        // Accepts a bare number or one with the unit, so "12.5mm" gives 12.5. The decimal sign is
        // a point whatever the user's locale. The default applies to a missing attribute only; an
        // empty one is an error.
        double number(const char* name, double def)
        {
            if (!has(name))
                return def;
            bool ok = false;
            QString t = text(name).trimmed();
            if (t.endsWith(QLatin1String("mm")))
                t.chop(2);
            const double d = t.toDouble(&ok);
            if (!ok)
                m_r.fail(m_n.line, QStringLiteral("the attribute %1=\"%2\" of <%3> is not a number").arg(QLatin1String(name), text(name), m_n.name));
            return d;
        }
        bool flag(const char* name, bool def)
        {
            if (!has(name))
                return def;
            const QString t = text(name).trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
                return false;
            m_r.fail(m_n.line, QStringLiteral("the attribute %1=\"%2\" of <%3> must be true or false").arg(QLatin1String(name), text(name), m_n.name));
        }

    private:
        const Reader& m_r;
        const Node& m_n;
        QStringList m_used;
    };

    ExprPtr expr(const QString& text, int line) const { return parseExpression(text, m_file, line); }

    static bool is(const Node& n, const char* name) { return n.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

    // Works on top of what s already holds, so callers fill in their starting style first and
    // absent attributes leave it alone.
    void readStyleAttrs(Attrs& a, Style& s, int line)
    {
        if (a.has("style")) {
            const QString name = a.text("style").toLower();
            if (!m_t->styles.contains(name))
                fail(line, QStringLiteral("there is no style named \"%1\" (styles are declared in <styles> before they are used)").arg(a.text("style")));
            // Replaces the whole style, so it has to come before the single attributes:
            // style="head" size="9" means the style head with its size changed to 9. The other way
            // round, the 9 would be lost.
            s = m_t->styles.value(name);
        }
        if (a.has("font")) s.family = a.text("font");
        s.size = a.number("size", s.size);
        s.bold = a.flag("bold", s.bold);
        s.italic = a.flag("italic", s.italic);
        s.underline = a.flag("underline", s.underline);
        if (a.has("color")) {
            s.color = QColor(a.text("color"));
            if (!s.color.isValid())
                fail(line, QStringLiteral("\"%1\" is not a colour").arg(a.text("color")));
        }
        if (a.has("align")) {
            const QString al = a.text("align").toLower();
            if (al == QLatin1String("left")) s.align = Qt::AlignLeft;
            else if (al == QLatin1String("center") || al == QLatin1String("centre")) s.align = Qt::AlignHCenter;
            else if (al == QLatin1String("right")) s.align = Qt::AlignRight;
            else fail(line, QStringLiteral("align must be left, center or right, not \"%1\"").arg(a.text("align")));
        }
    }

    std::shared_ptr<Template> readReport(const Node& n)
    {
        if (!is(n, "report"))
            fail(n.line, QStringLiteral("the file must start with <report>, not <%1>").arg(n.name));
        auto t = std::make_shared<Template>();
        // The other read methods write through this pointer, so it must be set before the first of
        // them is called. The shared pointer t owns the object.
        m_t = t.get();
        t->fileName = m_file;
        {
            // Lives in a block of its own so that a misspelt attribute of <report> is reported
            // before the children are read.
            Attrs a(*this, n);
            t->title = a.text("title");
            t->defaultDatabase = a.text("database", QStringLiteral("LABORATORY"));
            // Without a page of its own, a template prints on the workstation's
            // paper (A4 unless the settings name another).
            t->ownPaper = a.text("page");
            const QString page = a.text("page", defaultPaperSize()).toLower();
            QSizeF size;
            if (page == QLatin1String("a4")) size = {210, 297};
            else if (page == QLatin1String("letter")) size = {215.9, 279.4};
            else if (page == QLatin1String("legal")) size = {215.9, 355.6};
            else if (page == QLatin1String("a5")) size = {148, 210};
            else if (page == QLatin1String("custom")) size = {a.number("width", 210), a.number("height", 297)};
            else fail(n.line, QStringLiteral("page must be A4, A5, Letter, Legal or custom, not \"%1\"").arg(page));
            if (page != QLatin1String("custom")) {
                // Called just to mark the names as known: width and height on a page that is not
                // custom are accepted and have no effect.
                a.has("width");
                a.has("height");
            }
            const QString orient = a.text("orientation", QStringLiteral("portrait")).toLower();
            // Swaps the sides of a custom size too: width 100 and height 50 with landscape give a
            // page 50 wide and 100 high.
            if (orient == QLatin1String("landscape"))
                size.transpose();
            else if (orient != QLatin1String("portrait"))
                fail(n.line, QStringLiteral("orientation must be portrait or landscape"));
            t->pageSize = size;
            if (a.has("margins")) {
                // Spaces and commas separate the numbers in any mix, so a unit must touch its
                // number: "10mm" works, but "10 mm" splits into two parts and the second is not a
                // number.
                const QStringList parts = a.text("margins").split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
                QList<double> m;
                for (const QString& p : parts) {
                    bool ok = false;
                    QString q = p;
                    if (q.endsWith(QLatin1String("mm"))) q.chop(2);
                    m << q.toDouble(&ok);
                    if (!ok)
                        fail(n.line, QStringLiteral("margins must be numbers in mm"));
                }
                // The file gives top, right, bottom, left, while the member is filled as left,
                // top, right, bottom. With two numbers the first is for top and bottom: "10 20"
                // becomes {20, 10, 20, 10}.
                if (m.size() == 1) t->margins = {m[0], m[0], m[0], m[0]};
                else if (m.size() == 2) t->margins = {m[1], m[0], m[1], m[0]};
                else if (m.size() == 4) t->margins = {m[3], m[0], m[1], m[2]};  // top right bottom left
                else fail(n.line, QStringLiteral("margins takes one, two or four numbers"));
            }
            // baseStyle is complete from here on. Styles and items copy it as their starting
            // point, so it has to be read before the children.
            readStyleAttrs(a, t->baseStyle, n.line);
        }
        // Has to wait for size, orientation and margins together, as the width left over depends
        // on the three of them.
        if (t->contentWidth() <= 0)
            fail(n.line, QStringLiteral("the margins leave no room on the page"));

        // Children are handled in file order. A style has to stand before the band that uses it,
        // and the order of the <group> elements becomes the order in the groups vector, which
        // subreports() takes as outermost first.
        for (const Node& c : n.children) {
            if (is(c, "parameters")) readParameters(c);
            else if (is(c, "styles")) readStyles(c);
            else if (is(c, "data")) readData(c);
            else if (is(c, "formulas")) readFormulas(c);
            else if (is(c, "reportHeader")) readBand(c, t->reportHeader);
            else if (is(c, "pageHeader")) readBand(c, t->pageHeader);
            else if (is(c, "detail")) readBand(c, t->detail);
            else if (is(c, "pageFooter")) readBand(c, t->pageFooter);
            else if (is(c, "reportFooter")) readBand(c, t->reportFooter);
            else if (is(c, "group")) readGroup(c);
            else fail(c.line, QStringLiteral("<report> cannot hold <%1>").arg(c.name));
        }
        return t;
    }

    void readParameters(const Node& n)
    {
        for (const Node& c : n.children) {
            if (!is(c, "parameter"))
                fail(c.line, QStringLiteral("<parameters> holds only <parameter>, not <%1>").arg(c.name));
            Attrs a(*this, c);
            ParameterDef p;
            p.line = c.line;
            p.name = a.required("name");
            const QString type = a.text("type", QStringLiteral("text")).toLower();
            if (type == QLatin1String("text")) p.type = ParamType::Text;
            else if (type == QLatin1String("number")) p.type = ParamType::Number;
            else if (type == QLatin1String("date")) p.type = ParamType::Date;
            else fail(c.line, QStringLiteral("a parameter's type is text, number or date, not \"%1\"").arg(type));
            p.defaultText = a.text("default");
            // paramIndex ignores case, so Name and NAME count as the same parameter. The test must
            // precede the push_back, or the new entry would find itself.
            if (m_t->paramIndex(p.name) >= 0)
                fail(c.line, QStringLiteral("the parameter %1 is declared twice").arg(p.name));
            m_t->params.push_back(p);
        }
    }

    // A style starts from the base style and may itself name an earlier one through its style
    // attribute, then change single values. Names are stored in lower case because readStyleAttrs
    // looks them up that way.
    void readStyles(const Node& n)
    {
        for (const Node& c : n.children) {
            if (!is(c, "style"))
                fail(c.line, QStringLiteral("<styles> holds only <style>, not <%1>").arg(c.name));
            Attrs a(*this, c);
            const QString name = a.required("name");
            Style s = m_t->baseStyle;
            readStyleAttrs(a, s, c.line);
            m_t->styles.insert(name.toLower(), s);
        }
    }

    void readData(const Node& n)
    {
        DataDef& d = m_t->data;
        // Starts at the line of <data> and moves to that of the <query> or <procedure> when one is
        // found.
        d.line = n.line;
        {
            Attrs a(*this, n);
            if (a.has("keep"))
                d.keep = expr(a.text("keep"), n.line);
        }
        for (const Node& c : n.children) {
            if (is(c, "query")) {
                // Nothing is read from this object, so its destructor rejects whatever attribute
                // <query> carries.
                Attrs a(*this, c);
                d.kind = DataDef::Kind::Query;
                d.sql = c.text.trimmed();
                d.line = c.line;
                if (d.sql.isEmpty())
                    fail(c.line, QStringLiteral("<query> is empty"));
            } else if (is(c, "procedure")) {
                Attrs a(*this, c);
                d.kind = DataDef::Kind::Procedure;
                d.procedure = a.required("name");
                d.line = c.line;
                for (const Node& arg : c.children) {
                    if (!is(arg, "arg"))
                        fail(arg.line, QStringLiteral("<procedure> holds only <arg>, not <%1>").arg(arg.name));
                    Attrs aa(*this, arg);
                    // Arguments have no names; their order in the file is their order in args.
                    d.args.push_back(expr(aa.required("value"), arg.line));
                }
            } else if (is(c, "bind")) {
                Attrs a(*this, c);
                d.binds.push_back({a.required("name"), expr(a.required("value"), c.line)});
            } else {
                fail(c.line, QStringLiteral("<data> holds <query>, <procedure> or <bind>, not <%1>").arg(c.name));
            }
        }
    }

    void readFormulas(const Node& n)
    {
        for (const Node& c : n.children) {
            if (!is(c, "formula"))
                fail(c.line, QStringLiteral("<formulas> holds only <formula>, not <%1>").arg(c.name));
            Attrs a(*this, c);
            const QString name = a.required("name");
            // A value attribute takes precedence over the element's text, even when it is empty.
            const QString text = a.has("value") ? a.text("value") : c.text.trimmed();
            m_t->formulas.push_back({name, expr(text, c.line)});
        }
    }

    void readGroup(const Node& n)
    {
        GroupDef g;
        g.line = n.line;
        {
            Attrs a(*this, n);
            g.name = a.required("name");
            g.by = expr(a.required("by"), n.line);
            g.newPage = a.flag("newPage", false);
            // repeatHeader takes a third value besides true and false. "only" sets both flags,
            // "true" sets repeatHeader alone, and anything else goes to flag, which would have
            // refused "only".
            if (a.has("repeatHeader") && a.text("repeatHeader").trimmed().compare(QLatin1String("only"), Qt::CaseInsensitive) == 0)
                g.repeatHeader = g.headerOnlyAgain = true;
            else
                g.repeatHeader = a.flag("repeatHeader", false);
        }
        for (const GroupDef& other : m_t->groups)
            if (other.name.compare(g.name, Qt::CaseInsensitive) == 0)
                fail(n.line, QStringLiteral("there are two groups named %1").arg(g.name));
        for (const Node& c : n.children) {
            if (is(c, "header")) readBand(c, g.header);
            else if (is(c, "footer")) readBand(c, g.footer);
            else fail(c.line, QStringLiteral("<group> holds <header> and <footer>, not <%1>").arg(c.name));
        }
        // The group is added last, once both bands are filled, because g is moved from and must
        // not be used afterwards.
        m_t->groups.push_back(std::move(g));
    }

    void readBand(const Node& n, BandDef& b)
    {
        // Each band may appear once in its parent. present is what tells an empty band from one
        // the template does not have.
        if (b.present)
            fail(n.line, QStringLiteral("<%1> appears twice").arg(n.name));
        b.present = true;
        b.line = n.line;
        {
            Attrs a(*this, n);
            b.height = a.number("height", 0);
            // Unlike the flags below, visible is an expression; left out, b.visible stays as it
            // was constructed.
            if (a.has("visible"))
                b.visible = expr(a.text("visible"), n.line);
            b.newPageBefore = a.flag("newPageBefore", false);
            b.newPageAfter = a.flag("newPageAfter", false);
            b.onFooterPages = a.flag("onFooterPages", true);
            b.continuedMark = a.flag("continued", true);
        }
        // Items come after the band's attributes because readItem needs the band's height to
        // choose a default height.
        for (const Node& c : n.children)
            b.items.push_back(readItem(c, b));
    }

    // Reads the attributes shared by the item kinds, then those of one kind. The Attrs object
    // lives until the return, so an attribute that the chosen branch does not ask for is an error:
    // grow is fine on a field and refused on a line.
    ItemDef readItem(const Node& n, const BandDef& band)
    {
        ItemDef it;
        it.line = n.line;
        it.style = m_t->baseStyle;
        Attrs a(*this, n);
        it.name = a.text("name");
        it.x = a.number("x", 0);
        it.y = a.number("y", 0);
        // -1 means that the template gave no width or height, which stays distinct from a given 0.
        it.w = a.number("w", -1);
        it.h = a.number("h", -1);
        if (a.has("visible"))
            it.visible = expr(a.text("visible"), n.line);
        // Called by the kinds that take a text style. Lines, boxes, pictures and subreports do not
        // call it, so font or align on them is reported as unknown.
        auto common = [&] { readStyleAttrs(a, it.style, n.line); };
        if (is(n, "text")) {
            it.kind = ItemKind::Text;
            common();
            it.grow = a.flag("grow", false);
            it.heading = a.text("heading");
            it.continued = a.flag("continued", false);
            it.value = parseInterpolated(n.text.trimmed(), m_file, n.line);
        } else if (is(n, "field")) {
            it.kind = ItemKind::Field;
            common();
            it.value = expr(a.required("value"), n.line);
            it.format = a.text("format");
            it.blankZero = a.flag("blankZero", false);
            it.grow = a.flag("grow", false);
            it.heading = a.text("heading");
            it.continued = a.flag("continued", false);
        } else if (is(n, "line")) {
            it.kind = ItemKind::Line;
            // A missing end point falls back to the start: x="10" y="5" y2="20" gives a vertical
            // line at 10. With neither x2 nor y2, x2 becomes -1 as the mark for the full width.
            it.x2 = a.number("x2", it.x);
            it.y2 = a.number("y2", it.y);
            if (!a.has("x2") && !a.has("y2"))
                it.x2 = -1;  // a rule across the whole width
            // For a line, width is the thickness of the pen; w is the attribute for the item's
            // width.
            it.penWidth = a.number("width", 0.25);
            if (a.has("color")) it.pen = QColor(a.text("color"));
        } else if (is(n, "box")) {
            it.kind = ItemKind::Box;
            it.penWidth = a.number("border", 0.25);
            if (a.has("color")) it.pen = QColor(a.text("color"));
            if (a.has("fill")) {
                it.fill = QColor(a.text("fill"));
                if (!it.fill.isValid())
                    fail(n.line, QStringLiteral("\"%1\" is not a colour").arg(a.text("fill")));
            }
        } else if (is(n, "picture")) {
            it.kind = ItemKind::Picture;
            // A picture from a file is loaded now, so a missing one stops the load. Without file,
            // a value expression is required instead.
            if (a.has("file")) {
                const QString f = findFileIgnoringCase(m_folder, a.text("file"));
                if (f.isEmpty() || !it.image.load(f))
                    fail(n.line, QStringLiteral("the picture %1 is missing or cannot be read").arg(QDir(m_folder).filePath(a.text("file"))));
            } else {
                it.value = expr(a.required("value"), n.line);
            }
        } else if (is(n, "barcode")) {
            it.kind = ItemKind::Barcode;
            common();
            it.value = expr(a.required("value"), n.line);
            it.symbology = a.text("type", QStringLiteral("code128")).toLower();
            static const QStringList known = {QStringLiteral("code128"), QStringLiteral("code39"), QStringLiteral("ean13"),
                                              QStringLiteral("qr"), QStringLiteral("datamatrix"), QStringLiteral("pdf417")};
            if (!known.contains(it.symbology))
                fail(n.line, QStringLiteral("a barcode's type is one of %1, not \"%2\"").arg(known.join(QStringLiteral(", ")), it.symbology));
            it.showText = a.flag("showText", true);
        } else if (is(n, "chart")) {
            it.kind = ItemKind::Chart;
            common();
            it.chartType = a.text("type", QStringLiteral("bar")).toLower();
            if (it.chartType != QLatin1String("bar") && it.chartType != QLatin1String("line") && it.chartType != QLatin1String("pie"))
                fail(n.line, QStringLiteral("a chart's type is bar, line or pie, not \"%1\"").arg(it.chartType));
            it.title = a.text("title");
            it.category = expr(a.required("category"), n.line);
            if (a.has("value"))
                it.value = expr(a.text("value"), n.line);
            it.scope = a.text("scope");
            it.format = a.text("format");
            if (a.has("series"))
                it.series = expr(a.text("series"), n.line);
            // Blank entries are dropped and the rest trimmed, so "A, B,,C" gives A, B and C.
            for (const QString& s : a.text("seriesOrder").split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!s.trimmed().isEmpty())
                    it.seriesOrder << s.trimmed();
            if (!it.seriesOrder.isEmpty() && !it.series)
                fail(n.line, QStringLiteral("a chart's seriesOrder needs its series"));
            // A single series keeps its look: no legend, labels on bars only.
            it.legend = a.flag("legend", bool(it.series));
            it.valueLabels = a.flag("labels", it.chartType == QLatin1String("bar") || it.chartType == QLatin1String("pie"));
            it.axisFormat = a.text("axisFormat").trimmed().toLower();
            if (!it.axisFormat.isEmpty() && it.axisFormat != QLatin1String("money") && it.axisFormat != QLatin1String("count"))
                fail(n.line, QStringLiteral("a chart's axisFormat is money or count, not \"%1\"").arg(it.axisFormat));
            if (it.series && it.chartType == QLatin1String("pie"))
                fail(n.line, QStringLiteral("a pie chart has one series"));
        } else if (is(n, "subreport")) {
            it.kind = ItemKind::Subreport;
            it.name = a.required("name");
            if (a.has("file")) {
                const QString f = findFileIgnoringCase(m_folder, a.text("file"));
                if (f.isEmpty())
                    fail(n.line, QStringLiteral("the subreport file %1 is missing").arg(QDir(m_folder).filePath(a.text("file"))));
                // load gives the subreport its own folder, so the files it names are looked up
                // beside it and not beside this template.
                it.sub = Template::load(f);
            }
            for (const Node& c : n.children) {
                if (is(c, "link")) {
                    Attrs la(*this, c);
                    it.links.push_back({la.required("param"), expr(la.required("value"), c.line)});
                } else if (is(c, "report")) {
                    if (it.sub)
                        fail(c.line, QStringLiteral("a subreport has either a file or an inline <report>, not both"));
                    Template* outer = m_t;
                    // The nested Reader has an m_t of its own, so an inline report starts with its
                    // own styles and parameters and cannot use the outer ones. Its Nodes come from
                    // this same file, so the line numbers in messages still fit.
                    it.sub = Reader(m_file, m_folder).read(c);
                    m_t = outer;
                } else {
                    fail(c.line, QStringLiteral("<subreport> holds <link> and <report>, not <%1>").arg(c.name));
                }
            }
            if (!it.sub)
                fail(n.line, QStringLiteral("the subreport %1 needs a file or an inline <report>").arg(it.name));
            // Checked after the loop because a <link> may stand before the inline <report> whose
            // parameter it names.
            for (const auto& l : it.links)
                if (it.sub->paramIndex(l.first) < 0)
                    fail(n.line, QStringLiteral("the subreport %1 has no parameter %2 to link").arg(it.name, l.first));
        } else {
            fail(n.line, QStringLiteral("a band cannot hold <%1>").arg(n.name));
        }
        // In a band without a fixed height, an item without h gets 5 mm. In a band with
        // height="12" it keeps -1, and subreports and lines keep it in either case.
        if (it.kind != ItemKind::Subreport && it.kind != ItemKind::Line && it.h < 0 && band.height <= 0)
            it.h = 5;
        return it;
    }

    std::shared_ptr<Template> read(const Node& n) { return readReport(n); }

    QString m_file;
    QString m_folder;
    Template* m_t = nullptr;
};

QString& overrideFolder()
{
    static QString f;
    return f;
}

} // namespace

// Compares without case and returns -1 for an unknown name, which callers use as the test for
// existence.
int Template::paramIndex(const QString& name) const
{
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Lists the direct subreports from the top of the report to the end: with groups A and B, the
// headers go A, B and the footers B, A. Subreports inside subreports are not included. The
// pointers lead into this Template's bands and last as long as those stay unchanged.
std::vector<const ItemDef*> Template::subreports() const
{
    std::vector<const ItemDef*> out;
    auto scan = [&](const BandDef& b) {
        for (const ItemDef& it : b.items)
            if (it.kind == ItemKind::Subreport)
                out.push_back(&it);
    };
    scan(reportHeader);
    scan(pageHeader);
    for (const GroupDef& g : groups)
        scan(g.header);
    scan(detail);
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        scan(g->footer);
    scan(reportFooter);
    scan(pageFooter);
    return out;
}

namespace {
// offset is the sum of the x positions of the enclosing subreports, while body stays the width of
// the outermost report. A subreport at 100 holding an item at x 60 with w 40 reaches 200, which is
// too far for a body of 190.
void collectPastBody(const Template& t, double offset, double body, QStringList& out)
{
    auto scan = [&](const BandDef& b) {
        for (const ItemDef& it : b.items) {
            double right = 0;
            if (it.kind == ItemKind::Subreport) {
                // The subreport's own frame is not measured; just the items inside it count.
                if (it.sub)
                    collectPastBody(*it.sub, offset + it.x, body, out);
                continue;
            }
            // A line across the whole width and an item without a width have no right edge of
            // their own, so their left edge is tested instead.
            if (it.kind == ItemKind::Line)
                right = it.x2 < 0 ? it.x : qMax(it.x, it.x2);
            else
                right = it.w < 0 ? it.x : it.x + it.w;
            right += offset;
            // The small tolerance keeps rounding in the sums from reporting an item that ends
            // exactly at the edge.
            if (right > body + 0.01)
                out << QStringLiteral("%1, line %2: reaches %3 mm, the body is %4 mm wide")
                           .arg(t.fileName)
                           .arg(it.line)
                           .arg(right, 0, 'f', 1)
                           .arg(body, 0, 'f', 1);
        }
    };
    scan(t.reportHeader);
    scan(t.pageHeader);
    for (const GroupDef& g : t.groups) {
        scan(g.header);
        scan(g.footer);
    }
    scan(t.detail);
    scan(t.reportFooter);
    scan(t.pageFooter);
}
} // namespace

QStringList itemsPastBody(const Template& t)
{
    QStringList out;
    collectPastBody(t, 0, t.contentWidth(), out);
    return out;
}

// Throws ReportError if the file cannot be opened. The template's folder goes to the Reader for
// its pictures and subreports, and path is set afterwards because the Reader knows just the bare
// file name.
std::shared_ptr<const Template> Template::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 cannot be read: %2.").arg(path, f.errorString()));
    const QFileInfo info(path);
    auto t = Reader(info.fileName(), info.absolutePath()).read(f.readAll());
    t->path = info.absoluteFilePath();
    return t;
}

// For XML already in memory: fileName is used in messages and stored, folder is where the files it
// names are found. path is not set here.
std::shared_ptr<const Template> Template::parse(const QByteArray& xml, const QString& fileName, const QString& folder)
{
    return Reader(fileName, folder).read(xml);
}

// The first hit wins: the override, the environment variable, a Reports folder beside the program,
// then the folder fixed at build time. The override and the variable are returned without a check
// that the folder exists.
QString reportsFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("LAB_REPORTS_DIR");
    if (!env.isEmpty())
        return env;
    // applicationDirPath needs an application object, so this step is skipped when there is none
    // yet.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports"));
        if (QFileInfo(beside).isDir())
            return beside;
    }
#ifdef LAB_SOURCE_REPORTS_DIR
    return QStringLiteral(LAB_SOURCE_REPORTS_DIR);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports"));
#endif
}

void setReportsFolder(const QString& folder) { overrideFolder() = folder; }

// Walks the path one part at a time, so that "Img/Logo.PNG" finds img/logo.png on a file system
// that tells case apart. Returns an empty string if the name is empty or a part has no match.
QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    QString current = folder;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
        const QString exact = QDir(current).filePath(part);
        const QFileInfo fi(exact);
        // The exact spelling is tried first, so it wins over a neighbour that differs in case. The
        // last part must be a file and the ones before it folders.
        if (last ? fi.isFile() : fi.isDir()) {
            current = exact;
            continue;
        }
        QString found;
        const QDir dir(current);
        // The | binds more tightly than ?:, so NoDotAndDotDot belongs to the folder case.
        const auto entries = dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = dir.filePath(e);
                break;
            }
        if (found.isEmpty())
            return QString();
        current = found;
    }
    return current;
}

} // namespace lab::reporting
