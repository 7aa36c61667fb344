/*
 * Runs the laboratory module's main window: it builds the panel, buttons and timers in code, loads
 * the workstation's switches when first shown and reads the server again on activation. A menu
 * choice goes from an item label to DispatchMenu, which checks the user's rights, and on to
 * runAction, which calls a named routine or opens a window by name through openWindow. Keys and
 * pointer moves come in through an event filter that also stamps the activity for the idle count.
 * CurrentGroup decides what the panel shows, and the session object behind modMain() carries the
 * user, the connection and the switches from one step to the next.
 */
#include "mainwindow/frmlabmain.h"
#include "reports/sectionpick.h"
#include "mainwindow/assistant.h"
#include "mainwindow/openers.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "session/frmlabmenu.h"
#include "session/frmstandby.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "platform/core/text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace lab {

namespace {

// A QPointer turns null by itself when the window is deleted, whoever deletes it, so exists() and
// instance() do not see a dangling pointer.
QPointer<frmLABMain>& slot()
{
    static QPointer<frmLABMain> w;
    return w;
}

const QString kSettingsApp = QStringLiteral("LABORATORY");
const QString kSettingsSection = QStringLiteral("Settings");

// A stored switch read as a whole number: on only when it is 1.
bool wholeNumberSwitch(const QString& key, const QString& def)
{
    // Spaces are dropped and the text is read as a number, so " 1 " and "01" are on while "2", an
    // empty string or a word is off.
    bool ok = false;
    const int v = settings::GetSetting(kSettingsApp, kSettingsSection, key, def).trimmed().toInt(&ok);
    return ok && v == 1;
}
// A stored switch read as text: on only when it is exactly "1".
bool textSwitch(const QString& key)
{
    // Nothing is trimmed here, so "1 " or "01" is off, unlike in wholeNumberSwitch. A switch that
    // was never stored takes the default "1" and is on.
    return settings::GetSetting(kSettingsApp, kSettingsSection, key, QStringLiteral("1")) == QLatin1String("1");
}

// Hourglass for the life of the object.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to
    // an object's life gives the cursor back on an early return or an exception too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The pictures of the five groups, drawn rather than shipped.
QPixmap groupPicture(int g)
{
    // The two tables run in parallel, one colour and one sign for each group; a sixth group would
    // need an entry in both and a new divisor in the two g % 5 lookups.
    static const QColor colours[] = {QColor(32, 120, 190), QColor(40, 150, 110), QColor(190, 110, 30), QColor(150, 60, 140),
                                     QColor(90, 90, 100)};
    static const char* glyphs[] = {"\u270E", "\u2630", "\u2697", "\u20B1", "\u2692"};
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[g % 5]);
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QString::fromUtf8(glyphs[g % 5]));
    return pm;
}

// The picture of a request button: a coloured disc with a sign.
QIcon requestIcon(const QColor& colour, const QString& sign)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, sign);
    return QIcon(pm);
}

QPixmap headerPicture(const QString& hospital)
{
    QPixmap pm(720, 64);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 720, 0);
    g.setColorAt(0, QColor(18, 70, 120));
    g.setColorAt(1, QColor(40, 130, 170));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    // Six rings in two rows of three: i % 3 gives the column and i / 3 the row, so i = 4 lands in
    // the second column of the second row, at (676, 42).
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(660 + (i % 3) * 16, 20 + (i / 3) * 22), 7, 7);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(16, 6, 620, 30), Qt::AlignLeft | Qt::AlignVCenter, hospital);
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(16, 34, 620, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Laboratory Department"));
    return pm;
}

} // namespace

frmLABMain::frmLABMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmLABMain"));
    setWindowTitle(QStringLiteral("Visual Halvix - Laboratory Department"));
    // The controls come first, because the menu bar and the timer ticks work on the widgets made
    // here. Stored settings and rights wait for Form_Load, so building the window does not read
    // them.
    buildControls();
    buildTimers();
    buildMenuBar();

    // The names are the targets that runAction looks up for routine entries in the menu table;
    // both sides have to be spelled alike. The routines that take a number get it from the entry's
    // "arg" parameter, and a missing one arrives as 0.
    m_routines.insert(QStringLiteral("OpenOutpatientEntry"), [this](const QVariant& a) { OpenOutpatientEntry(a.toInt()); });
    m_routines.insert(QStringLiteral("OpenAssessmentEntry"), [this](const QVariant&) { OpenAssessmentEntry(); });
    m_routines.insert(QStringLiteral("OpenRequestFormSearch"), [this](const QVariant&) { OpenRequestFormSearch(); });
    m_routines.insert(QStringLiteral("PickResultSection"), [this](const QVariant& a) { PickResultSection(a.toInt()); });
    m_routines.insert(QStringLiteral("PickCancellationSection"), [this](const QVariant&) {
        // Records the section to cancel in; no window of its own opens. Every
        // user picks, a station-bound one too.
        pickSectionFromList();
    });
    m_routines.insert(QStringLiteral("OpenCancellation"), [this](const QVariant&) { OpenCancellation(); });
    m_routines.insert(QStringLiteral("OpenResultVerification"), [this](const QVariant&) { OpenResultVerification(); });
    m_routines.insert(QStringLiteral("ShowCommunicationFile"), [this](const QVariant&) { ShowCommunicationFile(); });
    m_routines.insert(QStringLiteral("OpenPriceList"), [this](const QVariant&) { OpenPriceList(); });

    // Installed on the application, so eventFilter is handed the events of other windows as well
    // and has to sort out those of this one.
    qApp->installEventFilter(this);
    resize(1180, 780);
}

frmLABMain::~frmLABMain()
{
    // The characters are built without an owner, so nothing else deletes them. Form_Unload sets
    // both pointers to null after deleting, which makes a second delete here harmless.
    delete BonziCharacter;
    delete MerlinCharacter;
}

frmLABMain* frmLABMain::instance()
{
    // The window is made at the first request. It has no parent, so it lives until
    // destroyInstance() or another delete ends it.
    if (!slot())
        slot() = new frmLABMain;
    return slot();
}

bool frmLABMain::exists() { return !slot().isNull(); }

void frmLABMain::destroyInstance()
{
    delete slot().data();
    slot() = nullptr;
}

QString frmLABMain::osUserName()
{
    // Form_Activate uses this name to find the login record, so it has to be the operating
    // system's user, not the employee who signed in.
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");  // the same name on this platform
    return name;
}

// --- construction ---------------------------------------------------------

void frmLABMain::buildControls()
{
    // Creates the widgets once, in their starting state; what they show is decided later by
    // Form_Load, Form_Activate and the timer ticks. The object names are set throughout, and style
    // rules such as the one for workArea depend on them.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The menu panel: group buttons and item labels placed by LayoutMenu and
    // PositionSubMenus.
    picMainMenu = new QFrame(central);
    picMainMenu->setObjectName(QStringLiteral("picMainMenu"));
    picMainMenu->setFixedWidth(270);
    picMainMenu->setMinimumHeight(560);
    picMainMenu->installEventFilter(this);
    // Without mouse tracking a widget gets move events just while a button is held down, and plain
    // pointer movement would not count as activity.
    picMainMenu->setMouseTracking(true);
    central->setMouseTracking(true);
    setMouseTracking(true);
    outer->addWidget(picMainMenu);

    imgMenuBack = new QLabel(picMainMenu);
    imgMenuBack->setObjectName(QStringLiteral("imgMenuBack"));
    imgMenuBack->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d3f5e, stop:1 #2d6a8c);"));
    // The background lies in no layout: it is put at the bottom of the stack here and gets its
    // size from eventFilter whenever the panel is resized.
    imgMenuBack->lower();

    shpHighlight = new QFrame(picMainMenu);
    shpHighlight->setObjectName(QStringLiteral("shpHighlight"));
    shpHighlight->setStyleSheet(QStringLiteral("background: rgba(255,255,255,40); border-left: 4px solid #ffd24a;"));
    shpHighlight->hide();
    LinkBack = new QFrame(picMainMenu);
    LinkBack->setObjectName(QStringLiteral("LinkBack"));
    LinkBack->hide();
    // The highlights only show where the pointer or the keys are: a click
    // goes through them to the item or group button beneath (a group's
    // layout moves the highlight over the first group button).
    for (QFrame* f : {shpHighlight, LinkBack})
        f->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i = 0; i < 5; ++i) {
        cmdMainMenu[i] = new QPushButton(MenuGroupCaptions().at(i), picMainMenu);
        cmdMainMenu[i]->setObjectName(QStringLiteral("cmdMainMenu_%1").arg(i));
        // One fixed height for the five buttons: LayoutMenu takes the height of the last one and
        // stacks them all by it.
        cmdMainMenu[i]->setFixedHeight(ui::twips(300) + 8);
        cmdMainMenu[i]->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 10px; font-weight: bold; color: #12324d;"
                                                     " background: #dbe8f2; border: 1px solid #9fb9cc; }"
                                                     "QPushButton:hover { background: #eef5fa; }"
                                                     "QPushButton:focus { border: 2px solid #ffd24a; }"
                                                     "QPushButton:disabled { color: #8a97a3; }"));
        // Enter on a focused group button selects its group, as Space does.
        cmdMainMenu[i]->setAutoDefault(true);
        connect(cmdMainMenu[i], &QPushButton::clicked, this, [this, i] {
            // The click may be refused, as for group 4 without a supervisor's consent.
            // CurrentGroup then keeps its old value and the keys stay where they were.
            cmdMainMenu_Click(i);
            // A group chosen (its access key, Enter or a click) hands the
            // keys to its first item: Enter opens it, the arrows walk on.
            if (CurrentGroup == i)
                focusFirstItem();
        });
    }
    // The 21 labels are made once and shared by the five groups; PositionSubMenus gives them new
    // captions when the group changes. The index captured here is the row that DispatchMenu looks
    // up together with CurrentGroup.
    for (int i = 0; i < 21; ++i) {
        auto* l = new ItemLabel(picMainMenu);
        l->setObjectName(QStringLiteral("lblSubMenus_%1").arg(i));
        l->setText(QStringLiteral("Sub-Menu"));
        // The dimmed look depends on the property "allowed", which SetSubMenuCaptions sets from
        // the user's rights. It is separate from the disabled state: a dimmed label still takes
        // clicks, a disabled one does not.
        l->setStyleSheet(QStringLiteral("QLabel { color: #f2f6fa; padding-left: 14px; border: 1px solid transparent; }"
                                        " QLabel:focus { border: 1px dotted #ffd24a; }"
                                        " QLabel[allowed=\"false\"] { color: #93a8ba; }"
                                        " QLabel:disabled { color: #6f8598; }"));
        l->hide();
        connect(l, &ItemLabel::clicked, this, [this, i] { lblSubMenus_Click(i); });
        connect(l, &ItemLabel::hovered, this, [this, i] { lblSubMenus_MouseMove(i); });
        // The item the keys stand on is highlighted as the pointer's is.
        connect(l, &ItemLabel::focused, this, [this, i] { lblSubMenus_MouseMove(i); });
        lblSubMenus[i] = l;
    }

    // The working area.
    auto* work = new QWidget(central);
    work->setObjectName(QStringLiteral("workArea"));
    work->setStyleSheet(QStringLiteral("#workArea { background: #f4f7fa; }"));
    work->setMouseTracking(true);
    outer->addWidget(work, 1);
    auto* v = new QVBoxLayout(work);
    v->setContentsMargins(16, 10, 16, 10);
    v->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    imgTitle = new QLabel(work);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    lblTitle = new QLabel(work);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf = lblTitle->font();
    tf.setPointSize(16);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setStyleSheet(QStringLiteral("color: #1d3f5e;"));
    // Rich text is needed because setTitleCaption underlines the access-key letter itself.
    lblTitle->setTextFormat(Qt::RichText);
    titleRow->addWidget(imgTitle);
    titleRow->addWidget(lblTitle, 1);
    btnNotice = new QPushButton(work);
    btnNotice->setObjectName(QStringLiteral("btnNotice"));
    btnNotice->setIcon(requestIcon(QColor(200, 40, 40), QStringLiteral("!")));
    btnNotice->setIconSize(QSize(28, 28));
    btnNotice->setFixedSize(44, 40);
    btnNotice->setToolTip(QStringLiteral("Discharge Notice"));
    btnNotice->hide();
    connect(btnNotice, &QPushButton::clicked, this, &frmLABMain::btnNotice_Click);
    lblNotice = new QLabel(QStringLiteral("Discharge Notice"), work);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setStyleSheet(QStringLiteral("color: #b01818; font-weight: bold;"));
    lblNotice->hide();
    lblDischarge = new QLabel(QStringLiteral("Discharge Notice"), work);
    lblDischarge->setObjectName(QStringLiteral("lblDischarge"));
    lblDischarge->hide();
    titleRow->addWidget(btnNotice);
    titleRow->addWidget(lblNotice);
    titleRow->addWidget(lblDischarge);
    v->addLayout(titleRow);

    // Request and notice buttons.
    auto* requests = new QGroupBox(QStringLiteral("Pending Work"), work);
    requests->setObjectName(QStringLiteral("fraRequests"));
    auto* grid = new QGridLayout(requests);
    // A request takes two grid columns, the button in col * 2 and its caption next to it, so col 2
    // fills columns 4 and 5. The button comes in as a reference to the member pointer, which is
    // filled in here.
    auto addRequest = [&](int row, int col, QPushButton*& button, const char* name, const QColor& colour, const QString& sign,
                          QWidget* caption) {
        button = new QPushButton(requests);
        button->setObjectName(QLatin1String(name));
        button->setIcon(requestIcon(colour, sign));
        button->setIconSize(QSize(26, 26));
        button->setFixedSize(48, 40);
        grid->addWidget(button, row, col * 2);
        grid->addWidget(caption, row, col * 2 + 1);
    };
    txtComm = new QLabel(QStringLiteral("Inpatient Requests"), requests);
    txtComm->setObjectName(QStringLiteral("txtComm"));
    lblERComm = new QLabel(QStringLiteral("Emergency Room Requests"), requests);
    lblERComm->setObjectName(QStringLiteral("lblERComm"));
    lblHMOComm = new QLabel(QStringLiteral("Outpatient Requests"), requests);
    lblHMOComm->setObjectName(QStringLiteral("lblHMOComm"));
    lblCashComm = new QLabel(QStringLiteral("Cash Communication"), requests);
    lblCashComm->setObjectName(QStringLiteral("lblCashComm"));
    lblCommPackage = new QLabel(QStringLiteral("Package Requests"), requests);
    lblCommPackage->setObjectName(QStringLiteral("lblCommPackage"));
    txtPrepaid = new QLineEdit(QStringLiteral(" Prepaid Requests"), requests);
    txtPrepaid->setObjectName(QStringLiteral("txtPrepaid"));
    txtPrepaid->setReadOnly(true);
    txtPrepaid->setFocusPolicy(Qt::NoFocus);  // a caption, not a field
    txtPrepaid->setFrame(false);
    txtPrepaid->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* lblRequestStatus = new QLabel(QStringLiteral("Request Status"), requests);
    lblRequestStatus->setObjectName(QStringLiteral("lblRequestStatus"));
    addRequest(0, 0, cmdCommunication, "cmdCommunication", QColor(40, 110, 190), QStringLiteral("IP"), txtComm);
    addRequest(0, 1, cmdERCommunication, "cmdERCommunication", QColor(200, 50, 50), QStringLiteral("ER"), lblERComm);
    addRequest(0, 2, cmdHMOCommunication, "cmdHMOCommunication", QColor(30, 140, 100), QStringLiteral("OP"), lblHMOComm);
    addRequest(1, 0, cmdCommPackage, "cmdCommPackage", QColor(210, 130, 20), QStringLiteral("PK"), lblCommPackage);
    addRequest(1, 1, cmdCashCommunication, "cmdCashCommunication_0", QColor(60, 150, 60), QStringLiteral("\u20B1"), lblCashComm);
    addRequest(1, 2, cmdPrepaid, "cmdPrepaid", QColor(120, 80, 170), QStringLiteral("PP"), txtPrepaid);
    addRequest(2, 0, cmdRequestStatus, "cmdRequestStatus", QColor(70, 90, 110), QStringLiteral("?"), lblRequestStatus);
    cmdRequestStatus->setToolTip(QStringLiteral("Request Status"));
    grid->setColumnStretch(5, 1);
    // The six pairs start hidden, while Request Status stays in view. Form_Load later shows or
    // hides the in-patient pair by its switch.
    for (QWidget* w : {static_cast<QWidget*>(cmdCommunication), static_cast<QWidget*>(txtComm), static_cast<QWidget*>(cmdERCommunication),
                       static_cast<QWidget*>(lblERComm), static_cast<QWidget*>(cmdHMOCommunication), static_cast<QWidget*>(lblHMOComm),
                       static_cast<QWidget*>(cmdCommPackage), static_cast<QWidget*>(lblCommPackage), static_cast<QWidget*>(cmdCashCommunication),
                       static_cast<QWidget*>(lblCashComm), static_cast<QWidget*>(cmdPrepaid), static_cast<QWidget*>(txtPrepaid)})
        w->hide();
    connect(cmdCommunication, &QPushButton::clicked, this, &frmLABMain::cmdCommunication_Click);
    connect(cmdERCommunication, &QPushButton::clicked, this, &frmLABMain::cmdERCommunication_Click);
    connect(cmdHMOCommunication, &QPushButton::clicked, this, &frmLABMain::cmdHMOCommunication_Click);
    connect(cmdCashCommunication, &QPushButton::clicked, this, &frmLABMain::cmdCashCommunication_Click);
    connect(cmdCommPackage, &QPushButton::clicked, this, &frmLABMain::cmdCommPackage_Click);
    connect(cmdPrepaid, &QPushButton::clicked, this, &frmLABMain::cmdPrepaid_Click);
    connect(cmdRequestStatus, &QPushButton::clicked, this, &frmLABMain::cmdRequestStatus_Click);
    v->addWidget(requests);

    // Next charge-slip number.
    auto* csRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Next Chargeslip Number :"), work);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblCSNum = new QLabel(work);
    lblCSNum->setObjectName(QStringLiteral("lblCSNum"));
    QFont cf = lblCSNum->font();
    cf.setPointSize(14);
    cf.setBold(true);
    lblCSNum->setFont(cf);
    lblCSNum->setStyleSheet(QStringLiteral("color: #a01c1c;"));
    Label3 = new QLabel(QStringLiteral("Note : To change the Chargeslip No. Press F1"), work);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: #555; font-style: italic;"));
    csRow->addWidget(Label2);
    csRow->addWidget(lblCSNum);
    csRow->addSpacing(20);
    csRow->addWidget(Label3);
    csRow->addStretch(1);
    // The charge-slip line starts hidden, so no number shows before one has been loaded.
    Label2->hide();
    lblCSNum->hide();
    Label3->hide();
    v->addLayout(csRow);

    // Saying of the day and shortcut keys, side by side.
    auto* middle = new QHBoxLayout;
    auto* sayingBox = new QVBoxLayout;
    lblSaying = new QLabel(work);
    lblSaying->setObjectName(QStringLiteral("lblSaying"));
    lblSaying->setWordWrap(true);
    QFont sf = lblSaying->font();
    sf.setPointSize(13);
    sf.setItalic(true);
    lblSaying->setFont(sf);
    lblSaying->setStyleSheet(QStringLiteral("color: #1d3f5e;"));
    lblSaying->hide();
    lblVerse = new QLabel(work);
    lblVerse->setObjectName(QStringLiteral("lblVerse"));
    lblVerse->setWordWrap(true);
    lblVerse->setStyleSheet(QStringLiteral("color: #44606f;"));
    Label1 = new QLabel(work);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #44606f;"));
    sayingBox->addStretch(1);
    sayingBox->addWidget(lblSaying);
    sayingBox->addWidget(lblVerse);
    sayingBox->addStretch(1);
    sayingBox->addWidget(Label1);
    middle->addLayout(sayingBox, 1);

    Frame2 = new QGroupBox(QStringLiteral("Shorcut Keys"), work);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setToolTip(SecondKeysText());
    auto* keys = new QVBoxLayout(Frame2);
    const char* keyTexts[] = {"F4 - In Patient Request Entry", "F5 - Out Patient Request Entry", "F6 - Cash Assessment",
                              "F7 - Request Form Reprinting", "F8 - Chargeslip                         Duplicate/Cancellation",
                              "F11 - Result Entry", "F12 - Result Editing", "Ctrl + I - Result Inquiry", "Ctrl + G - Patients Ledger",
                              "Ctrl + L - Lock"};
    // The count has to match both the text table above and the Label4 array.
    for (int i = 0; i < 10; ++i) {
        Label4[i] = new QLabel(QString::fromUtf8(keyTexts[i]), Frame2);
        Label4[i]->setObjectName(QStringLiteral("Label4_%1").arg(i));
        keys->addWidget(Label4[i]);
    }
    keys->setSpacing(4);
    Frame2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    middle->addWidget(Frame2, 0, Qt::AlignTop);
    v->addLayout(middle, 1);

    // The announcement strip.
    pctAnnouncements = new QFrame(work);
    pctAnnouncements->setObjectName(QStringLiteral("pctAnnouncements"));
    pctAnnouncements->setFixedHeight(30);
    pctAnnouncements->setStyleSheet(QStringLiteral("#pctAnnouncements { background: #12324d; border-radius: 4px; }"));
    pctAnnouncements->setMouseTracking(true);
    pctAnnouncements->installEventFilter(this);
    auto* strip = new QHBoxLayout(pctAnnouncements);
    strip->setContentsMargins(8, 2, 8, 2);
    imgAnnounce = new QLabel(pctAnnouncements);
    imgAnnounce->setObjectName(QStringLiteral("imgAnnounce"));
    imgAnnounce->setText(QStringLiteral("\u25B6"));
    imgAnnounce->setStyleSheet(QStringLiteral("color: #ffd24a;"));
    lblAnnounce = new QLabel(pctAnnouncements);
    lblAnnounce->setObjectName(QStringLiteral("lblAnnounce"));
    lblAnnounce->setStyleSheet(QStringLiteral("color: white; font-family: monospace;"));
    lblAnnounce->setMouseTracking(true);
    // The rotating text is longer than the strip: it never widens the window.
    lblAnnounce->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblAnnounce->setMinimumWidth(1);
    lblAnnounce->installEventFilter(this);
    lblTmpAnnounce = new QLabel(pctAnnouncements);
    lblTmpAnnounce->setObjectName(QStringLiteral("lblTmpAnnounce"));
    lblTmpAnnounce->hide();
    strip->addWidget(imgAnnounce);
    strip->addWidget(lblAnnounce, 1);
    v->addWidget(pctAnnouncements);

    // Header.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    imgImage1 = new QLabel(Toolbar1);
    imgImage1->setObjectName(QStringLiteral("imgImage1"));
    // The hospital's name is painted into the picture now, so it has to be known before the window
    // is built; otherwise the header reads "Laboratory".
    imgImage1->setPixmap(headerPicture(modMain().HospitalName.isEmpty() ? QStringLiteral("Laboratory") : modMain().HospitalName));
    Toolbar1->addWidget(imgImage1);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // Status bar: four panels.
    statusBar()->setObjectName(QStringLiteral("sBarLabMain"));
    // Panel 0 takes the spare width because it holds the user's initials and the F3 hint; panel 3
    // carries the server's name as its tool tip.
    for (int i = 0; i < 4; ++i) {
        sBarPanel[i] = new QLabel(this);
        sBarPanel[i]->setObjectName(QStringLiteral("sBarLabMain_Panel%1").arg(i + 1));
        sBarPanel[i]->setMinimumWidth(i == 0 ? 320 : 120);
        statusBar()->addWidget(sBarPanel[i], i == 0 ? 1 : 0);
    }
    // This is the workstation's date, taken when the window is built, not the server's.
    sBarPanel[1]->setText(text::dateText(QDate::currentDate()));
}

void frmLABMain::buildTimers()
{
    // The timers are children of the window, which is how Form_Unload finds them all to stop them.
    // The interval is in milliseconds, and a timer that is not enabled has its tick connected but
    // waits for a start.
    auto make = [this](QTimer*& t, const char* name, int interval, bool enabled, void (frmLABMain::*tick)()) {
        t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        if (enabled)
            t->start();
    };
    // The first five wait for Form_Load, which starts them if the stored switches ask for it. The
    // others are started here, before the load, and Form_Load then stops tmrText again.
    make(tmrComm, "tmrComm", 20000, false, &frmLABMain::tmrComm_Timer);
    make(tmrCommER, "tmrCommER", 10000, false, &frmLABMain::tmrCommER_Timer);
    make(tmrCommOPD, "tmrCommOPD", 30000, false, &frmLABMain::tmrCommOPD_Timer);
    make(tmrCommPackage, "tmrCommPackage", 40000, false, &frmLABMain::tmrCommPackage_Timer);
    make(tmrNotifyCashCom, "tmrNotifyCashCom", 50000, false, &frmLABMain::tmrNotifyCashCom_Timer);
    make(tmrPrepaid, "tmrPrepaid", 15000, true, &frmLABMain::tmrPrepaid_Timer);
    make(tmrNotice, "tmrNotice", 20000, true, &frmLABMain::tmrNotice_Timer);
    make(tmrNoticeBtn, "tmrNoticeBtn", 100, true, &frmLABMain::tmrNoticeBtn_Timer);
    make(tmrIdle, "tmrIdle", 30000, true, &frmLABMain::tmrIdle_Timer);
    make(tmrMarquee, "tmrMarquee", 100, true, &frmLABMain::tmrMarquee_Timer);
    make(tmrText, "tmrText", 100, true, &frmLABMain::tmrText_Timer);
    make(tmrButton, "tmrButton", 100, true, &frmLABMain::tmrButton_Timer);
}

// --- load, activation, unload ---------------------------------------------

bool frmLABMain::hasRight(QChar letter) const
{
    const ModMain& m = modMain();
    // With nobody signed in the answer is no for any letter, so callers need no test of their own.
    return m.CurrentUser && m.CurrentUser->Have_Rights(QString(letter));
}

QDateTime frmLABMain::serverTime()
{
    // The server is asked just when there is no synchronised time yet; after that the answer comes
    // from the local count, without a round trip.
    if (!Clock.synced())
        Clock.sync(GetServerDate());
    return Clock.now();
}

void frmLABMain::stampActivity()
{
    // Before the first sync now() is invalid, and storing it would spoil LastActivity, so the
    // stamp is left out.
    if (Clock.synced())
        LastActivity = Clock.now();
}

void frmLABMain::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the work, so that a show event arriving during the load, for example while a
    // message is open, does not start it again.
    m_loaded = true;
    ModMain& m = modMain();
    try {
        LoadFinancialReportsRight();
    } catch (const db::DbError&) {
        // The next prepaid tick sets the right again.
    }
    // Either of the two letters makes the user a clerk. applyRightsOfCurrentUser repeats this rule
    // after a lock, so the two places have to change together.
    m.ClerkFlag = hasRight(QLatin1Char('F')) || hasRight(QLatin1Char('J'));
    m.DisplayerPrintMode = false;
    if (m.CurrentUser)
        sBarPanel[0]->setText(m.CurrentUser->Initial() + QStringLiteral("   F3 - Print/View Patient's Info"));
    HighlightedItem = -1;
    // cmdMainMenu_Click lays the panel out just for a group other than the current one. Starting
    // from 4 makes the click on group 0 a real change, and group 0 asks for no supervisor.
    CurrentGroup = 4;
    cmdMainMenu_Click(0);

    // The defaults differ: a workstation that has stored nothing gets no assistant and no cash
    // notices, but does get request notices.
    m.AgentEnabled = wholeNumberSwitch(QStringLiteral("Agent"), QStringLiteral("0"));
    m.NotifyCashCom = wholeNumberSwitch(QStringLiteral("NotifyCashCom"), QStringLiteral("0"));
    m.NotifyRequest = wholeNumberSwitch(QStringLiteral("NotifyRequest"), QStringLiteral("1"));

    // The characters are drawn by the program itself, so they are there
    // whenever the workstation wants the assistant.
    BonziLoaded = MerlinLoaded = false;
    if (m.AgentEnabled) {
        // Built without an owner, so each is a window of its own and has to be deleted by hand, in
        // Form_Unload or in the destructor.
        BonziCharacter = new AssistantCharacter(QStringLiteral("Bonzi"));
        connect(BonziCharacter, &AssistantCharacter::doubleClicked, this, &frmLABMain::Agent1_DblClick);
        BonziLoaded = true;
        MerlinCharacter = new AssistantCharacter(QStringLiteral("Merlin"));
        connect(MerlinCharacter, &AssistantCharacter::doubleClicked, this, &frmLABMain::Agent1_DblClick);
        MerlinLoaded = true;
    }

    if (IsClientSite(QStringLiteral("PAV"))) {
        setMenuItemVisible(QStringLiteral("mRep_Antibiogram"), true);
        setMenuItemVisible(QStringLiteral("mRep_Electrolytes"), true);
    } else if (IsClientSite(QStringLiteral("BORU"))) {
        imgMenuBack->hide();
    }

    // The four request polls follow one switch here. Form_Activate can still stop the first three
    // for a login whose reception mark is "N".
    for (QTimer* t : {tmrComm, tmrCommER, tmrCommOPD, tmrCommPackage}) {
        if (m.NotifyRequest)
            t->start();
        else
            t->stop();
    }
    tmrText->stop();
    tmrNotice->start();
    if (m.NotifyCashCom)
        tmrNotifyCashCom->start();
    else
        tmrNotifyCashCom->stop();

    m.StatOnSurcharge = GetStatOnSurcharge();
    m.ChargingAuth = GetChargingAuth();

    // These are read by the stricter textSwitch, so anything stored other than exactly "1" turns
    // the function off.
    m.NotifyIPDRequest = textSwitch(QStringLiteral("IPDRequest"));
    m.NotifyOPDRequest = textSwitch(QStringLiteral("OPDRequest"));
    m.NotifyCashAssessment = textSwitch(QStringLiteral("CashAssessment"));
    m.MedTechFilter = textSwitch(QStringLiteral("MedTechFilter"));

    cmdCommunication->setVisible(m.NotifyIPDRequest);
    txtComm->setVisible(m.NotifyIPDRequest);

    // The menu bar and the panel offer the same work, so the switches are applied to both;
    // changing one side alone would leave the other way in open.
    setMenuItemEnabled(QStringLiteral("mDER_InPatients"), m.NotifyIPDRequest);
    setMenuItemEnabled(QStringLiteral("mDER_Package"), m.NotifyIPDRequest);
    setMenuItemEnabled(QStringLiteral("mDER_Charge"), m.NotifyOPDRequest);
    setMenuItemEnabled(QStringLiteral("mDer_Cash"), m.NotifyCashAssessment);
    // The click on group 0 above ran before these switches were read, so the first three labels
    // are set again with the values just loaded.
    if (CurrentGroup == 0) {
        lblSubMenus[0]->setEnabled(m.NotifyIPDRequest);
        lblSubMenus[1]->setEnabled(m.NotifyOPDRequest);
        lblSubMenus[2]->setEnabled(m.NotifyCashAssessment);
    }
    // No outside layout component: the window lays itself out.
    UseLayout = false;
}

void frmLABMain::Form_Activate()
{
    // A message shown during the activation takes the focus and gives it back, which brings
    // another activation. The first flag keeps that from starting the reads again, the second
    // keeps them out once the program is closing.
    if (m_inActivation || m_unloading)
        return;
    if (ui::waitingForStatement() || ui::promptOpen()) {
        // Activated while a command's statement is waited for (a dialog
        // that closed before its report was read), or while a message is
        // open (the report's own, saying why it failed): the activation's
        // reads, and what they would say of the same fault, wait their
        // turn. By then another window may have the keys: nothing to do.
        if (m_activationPutOff)
            return;  // once is enough
        m_activationPutOff = true;
        ui::whenNothingOpen(this, [this] {
            // Lowered before the repeated call, so that the activation can be put off once more if
            // another message or statement is open by then.
            m_activationPutOff = false;
            if (isActiveWindow())
                Form_Activate();
        });
        return;
    }
    m_inActivation = true;
    ModMain& m = modMain();
    try {
        AgentAnimations = {QStringLiteral("announce"), QStringLiteral("domagic2"), QStringLiteral("getAttentioncontinued")};
        m.WindowsUser = osUserName();
        db::Connection& c = *m.Connection;
        const UserLogin login = ReadUserLogin(c, m.WindowsUser);
        // A user without a login record keeps the department, walk-in right and polls as they
        // stand.
        if (login.found) {
            m.UserDepartment = QStringLiteral("LB");
            // "N" stops the three request polls for this login, "B" marks a blood bank station and
            // changes the department; any other value leaves the department at "LB", set just
            // above.
            if (login.reception == QLatin1String("N")) {
                tmrComm->stop();
                tmrCommER->stop();
                tmrCommOPD->stop();
                BloodBankStation = false;
            } else if (login.reception == QLatin1String("B")) {
                m.UserDepartment = QStringLiteral("BBK");
                BloodBankStation = true;
            } else {
                BloodBankStation = false;
            }
            m.AllowWalkIn = login.allowWalkIn;
        }
        // One server reading per activation; the window carries it forward.
        Clock.sync(GetServerDate());
        if (!UseLayout) {
            // The server's date picks the saying, so a workstation with a wrong clock still shows
            // that of the right day. A day without one leaves the labels as they are.
            const DailySaying saying = ReadDailySaying(c, Clock.now().date());
            if (saying.found) {
                lblSaying->setVisible(true);
                lblVerse->setVisible(true);
                lblSaying->setText(saying.saying);
                lblVerse->setText(saying.verse);
            }
        }
        if (m.CurrentUser)
            sBarPanel[0]->setText(m.CurrentUser->Initial() + QStringLiteral("   F3 - Print/View Patient's Info"));
        // Coming back to the window counts as activity; otherwise the time spent in another window
        // would be added to the idle count.
        LastActivity = Clock.now();
        Label1->setText(QStringLiteral("Instrument Name: ")
                        + settings::GetSetting(QStringLiteral("HalvixInstrumentID"), QStringLiteral("Laboratory"), QStringLiteral("LabMachineInterface"))
                        + QStringLiteral(" - ")
                        + settings::GetSetting(QStringLiteral("HalvixInstrumentName"), QStringLiteral("Laboratory"), QStringLiteral("LabMachineInterface")));
        // Called directly, so that the tick's work is done at once rather than up to 15 seconds
        // later.
        tmrPrepaid_Timer();
        setWindowTitle(QStringLiteral("Visual Halvix - Laboratory Department"));
        // A data folder's path fills the bar: the server or folder is in the
        // panel's tool tip only.
        if (m.CurrentUser)
            sBarPanel[3]->setToolTip(m.CurrentUser->servername());
        LoadAutoLockSettings();
        // Form_Deactivate stopped this timer, so it has to be started again here, provided the
        // lock is still switched on in the settings just read.
        if (m.AutoLockEnabled)
            tmrIdle->start();
        else
            tmrIdle->stop();
        GetHolidayGreeting();
        ShowGreeting();
        // Reached when the whole activation went through. Forgetting the last fault means that the
        // same one is shown again if it comes back later.
        m_lastActivationError.clear();
    } catch (const db::DbError& e) {
        // A failing activation would fail again when the message closes and
        // the window is active once more: each fault is shown once.
        if (e.description() != m_lastActivationError) {
            m_lastActivationError = e.description();
            ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        }
    }
    m_inActivation = false;
}

void frmLABMain::Form_Deactivate()
{
    // The idle check rests while another window is active; Form_Activate starts the count afresh.
    tmrIdle->stop();
}

void frmLABMain::Form_MouseMove()
{
    // A pointer move inside the window also sets the marquee going again if it was stopped.
    stampActivity();
    tmrMarquee->start();
}

bool frmLABMain::Form_Unload()
{
    // A second close while the program is already leaving passes without asking again.
    if (m_unloading)
        return true;
    if (!ui::ask(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Message"), true, this))
        return false;
    // Raised once the user has agreed. From here on Form_Activate returns at once and Form_KeyDown
    // stamps no more activity, so neither works with the session objects released below.
    m_unloading = true;
    ModMain& m = modMain();
    // The log entry needs the employee's code, so it is written before CurrentUser is released.
    if (m.CurrentUser)
        LogUserUpdate(m.CurrentUser->Employeecode(), QStringLiteral("EXITED LAB MODULE"));
    m.CurrentUser.reset();
    m.CodeSearch.reset();
    m.PatientSearch.reset();
    IdleClock.reset();
    // Stopped before processEvents() below, so that no tick can run after the user and the search
    // objects are gone.
    for (QTimer* t : findChildren<QTimer*>())
        t->stop();
    if (BonziLoaded && BonziCharacter) {
        delete BonziCharacter;
        // Set to null because the destructor deletes the same pointer again.
        BonziCharacter = nullptr;
    }
    if (MerlinCharacter) {
        delete MerlinCharacter;
        MerlinCharacter = nullptr;
    }
    QApplication::processEvents();
    // The other windows are hidden, not closed, so their own close handling does not run and
    // cannot hold up the exit.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->hide();
    QApplication::quit();
    return true;
}

void frmLABMain::closeEvent(QCloseEvent* e)
{
    // Refusing the event is what keeps the window open after the user answers no.
    if (Form_Unload())
        e->accept();
    else
        e->ignore();
}

void frmLABMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The load waits for the first show and runs once; a later show, such as the one after a lock,
    // skips it. The panel is then laid out again with the size it has by now.
    if (!m_loaded) {
        Form_Load();
        refreshMenuPanel();
    }
}

void frmLABMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Activation changes before the load are ignored, since the switches and the menu group are
    // not set up until then.
    if (e->type() == QEvent::ActivationChange && m_loaded) {
        if (isActiveWindow())
            Form_Activate();
        else
            Form_Deactivate();
    }
}

void frmLABMain::mouseMoveEvent(QMouseEvent* e)
{
    Form_MouseMove();
    QMainWindow::mouseMoveEvent(e);
}

bool frmLABMain::eventFilter(QObject* o, QEvent* e)
{
    if (o == picMainMenu && e->type() == QEvent::Resize) {
        // The background follows the panel's size, and the groups below the selected one are
        // placed from the panel's bottom edge, so a new height means a new layout. Before the load
        // there is no group to lay out.
        imgMenuBack->setGeometry(picMainMenu->rect());
        if (m_loaded)
            refreshMenuPanel();
    }
    if ((o == pctAnnouncements || o == lblAnnounce) && e->type() == QEvent::MouseMove) {
        pctAnnouncements_MouseMove();
        return false;
    }
    // The window previews every key pressed in it, whichever control has
    // the focus; a key bound to a menu item stamps the activity too. A key
    // the focused control leaves alone travels on to its parents and at
    // last to the window itself: it is taken once, where it first arrives.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* w = qobject_cast<QWidget*>(o);
        // Dialogs and other windows of the program are left out: their keys must not open menus
        // here or end the program.
        if (w && w->window() == this && isActiveWindow()) {
            auto* k = static_cast<QKeyEvent*>(e);
            // With no focused control the window itself is the first to get the key.
            QWidget* firstReceiver = focusWidget() ? focusWidget() : this;
            // Escape on the menu bar (after a menu closed) only leaves the
            // menu bar: it never asks to end the program.
            const bool leavesMenuBar = k->key() == Qt::Key_Escape && qobject_cast<QMenuBar*>(firstReceiver);
            // Auto-repeat is left out, so a key held down opens its window or asks its question
            // once.
            if (e->type() == QEvent::KeyPress && !k->isAutoRepeat() && o == firstReceiver && !leavesMenuBar)
                Form_KeyDown(k->key(), k->modifiers());
            else if (e->type() == QEvent::ShortcutOverride)
                stampActivity();
            // Unlike the function keys, the arrows accept auto-repeat, so holding one down walks
            // along the panel. A step taken ends the event here and the focused control does not
            // see it.
            if (e->type() == QEvent::KeyPress && o == firstReceiver && stepInMenuPanel(firstReceiver, k))
                return true;
        }
    }
    if (e->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(o);
        // A control that accepts a move keeps it from the window's own mouseMoveEvent, so moves
        // over controls are counted here.
        if (w && w->window() == this && o != pctAnnouncements && o != lblAnnounce)
            Form_MouseMove();
    }
    return QMainWindow::eventFilter(o, e);
}

// --- the menu panel -------------------------------------------------------

void frmLABMain::refreshMenuPanel()
{
    // The order matters: LayoutMenu places the group button, the captions are placed below it, and
    // the highlight then takes its position from the label.
    LayoutMenu(CurrentGroup);
    SetSubMenuCaptions();
    if (HighlightedItem >= 0)
        HighlightSubMenu(HighlightedItem);
}

void frmLABMain::setTitleCaption(const QString& caption)
{
    // The caption keeps its access-key mark; the label shows the marked
    // letter underlined, as a caption does.
    lblTitle->setProperty("Caption", caption);
    // For "  &Reports" the label shows two hard spaces, an underlined R and "eports". Escaping
    // turns the mark into five characters, hence amp + 5 for the letter. The spaces are replaced
    // before the underline goes in, so the added tags are not touched; without hard spaces rich
    // text would drop the leading ones.
    QString shown = caption.toHtmlEscaped();
    shown.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    const int amp = shown.indexOf(QStringLiteral("&amp;"));
    if (amp >= 0 && amp + 5 < shown.size())
        shown = shown.left(amp) + QStringLiteral("<u>") + shown.mid(amp + 5, 1) + QStringLiteral("</u>") + shown.mid(amp + 6);
    lblTitle->setText(shown);
}

void frmLABMain::LayoutMenu(int g)
{
    shpHighlight->move(shpHighlight->x(), 0);
    const int h = cmdMainMenu[4]->height();
    const int width = picMainMenu->width();
    // Groups 0 to g are stacked from the top, so the selected one is the last of them and its
    // items fit beneath. The title is set on each pass and ends as the caption of group g.
    for (int i = 0; i <= 4 && i <= g; ++i) {
        setTitleCaption(QStringLiteral("  ") + cmdMainMenu[i]->text());
        cmdMainMenu[i]->setGeometry(0, i * h, width, h);
    }
    int o = picMainMenu->height() - ui::twips(60) - h;
    // The remaining groups are stacked upward from the bottom edge, the last one lowest. With g =
    // 1, button 4 goes to o, 3 to o - h and 2 to o - 2h, which leaves the middle free for the
    // items.
    for (int m = 4; m >= g + 1; --m) {
        cmdMainMenu[m]->setGeometry(0, o, width, h);
        o -= h;
    }
    if (g >= 0 && g <= 4) {
        imgTitle->setPixmap(groupPicture(g));
        imgTitle->setProperty("pictureIndex", g + 1);
    }
}

void frmLABMain::SetSubMenuCaptions()
{
    if (CurrentGroup < 0 || CurrentGroup > 4)
        return;
    // LayoutMenu must have run for this group already, because the items are placed from the y of
    // its button.
    PositionSubMenus(GroupCaptions(CurrentGroup));
    SetSubMenuToolTips(GroupShortcuts(CurrentGroup));
    // Tab walks the panel as it reads, the selected group's items under
    // its button.
    orderMenuPanelTabs();
    // Items the signed-in user's letters do not open are shown dimmed; they
    // still answer a click as the dispatcher decides.
    for (int i = 0; i < 21; ++i) {
        const MenuEntry* e = FindMenuEntry(CurrentGroup, i);
        // A row without a menu entry counts as allowed, so unused labels are not dimmed.
        const bool allowed = !e || EvaluateRights(e->rights, [this](QChar c) { return hasRight(c); });
        ItemLabel* l = lblSubMenus[i];
        // Unset, the property reads as false and would look equal to a refused right, so the
        // validity test makes sure it is written the first time.
        if (l->property("allowed").toBool() != allowed || !l->property("allowed").isValid()) {
            l->setProperty("allowed", allowed);
            // A style sheet does not follow a changed property by itself; taking the style off and
            // putting it on again makes the new colour show. This is done just on a change, as it
            // is costly for 21 labels.
            l->style()->unpolish(l);
            l->style()->polish(l);
        }
    }
}

QList<QWidget*> frmLABMain::menuPanelOrder() const
{
    // Top to bottom as LayoutMenu places them: the group buttons down to the
    // selected one, its items, then the groups below.
    QList<QWidget*> order;
    // With group 1 selected the order is buttons 0 and 1, the 21 items, then buttons 2, 3 and 4.
    // Hidden and disabled widgets are in the list as well; stepInMenuPanel sorts them out.
    for (int g = 0; g <= CurrentGroup && g < 5; ++g)
        order << cmdMainMenu[g];
    for (ItemLabel* l : lblSubMenus)
        order << l;
    // The lower bound of 0 matters when no group is selected: with CurrentGroup at -1 the first
    // loop adds nothing and this one adds all five buttons.
    for (int g = std::max(CurrentGroup + 1, 0); g < 5; ++g)
        order << cmdMainMenu[g];
    return order;
}

void frmLABMain::orderMenuPanelTabs()
{
    const QList<QWidget*> order = menuPanelOrder();
    // Each call puts one widget right after another, so the pairs have to be linked from first to
    // last to form a single chain.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void frmLABMain::focusFirstItem()
{
    // Disabled items are passed over, so with in-patient requests switched off the keys go to the
    // next item. If no item can take them, the focus stays where it is.
    for (ItemLabel* l : lblSubMenus)
        if (l->isVisibleTo(picMainMenu) && l->isEnabled()) {
            l->setFocus(Qt::TabFocusReason);
            return;
        }
}

bool frmLABMain::stepInMenuPanel(QWidget* from, const QKeyEvent* k)
{
    if (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down)
        return false;
    // Arrows on the number pad carry the keypad modifier and are accepted too; with Shift, Ctrl or
    // Alt the key is left to others.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const QList<QWidget*> order = menuPanelOrder();
    QList<QWidget*> reachable;
    // The widget holding the focus is kept even if it is now hidden or disabled, so there is still
    // a place to step from. A widget outside the panel is not in the order at all, and its arrow
    // keys pass through.
    for (QWidget* w : order)
        if (w == from || (w->isVisibleTo(picMainMenu) && w->isEnabled()))
            reachable << w;
    const int at = int(reachable.indexOf(from));
    if (at < 0)
        return false;
    // The arrows go round the panel: down from the last group to the first.
    const int n = int(reachable.size());
    // Adding n - 1 is a step back without going below zero: with 8 widgets, Up from 0 gives (0 +
    // 7) % 8 = 7, and Down from 7 gives 0.
    const int next = (at + (k->key() == Qt::Key_Down ? 1 : n - 1)) % n;
    reachable.at(next)->setFocus(k->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void frmLABMain::PositionSubMenus(const QStringList& captions)
{
    // The first item stands a fixed distance below the top of the selected group's button, so that
    // button has to be in place before this runs.
    int y = cmdMainMenu[CurrentGroup]->y() + ui::twips(600);
    const int width = picMainMenu->width();
    int i = 0;
    for (; i < captions.size() && i < 21; ++i) {
        ItemLabel* l = lblSubMenus[i];
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The caption as written, whole: a long one in a smaller type.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(14);
        // The geometry is set before the text is measured, because the room for the caption is
        // taken from the label's own contents area. The type shrinks from 14 pixels down to 9 and
        // no further; a caption still too long at 9 is cut off by the label.
        l->setGeometry(0, y, width, ui::twips(405));
        const int room = l->contentsRect().width() - 2;
        while (f.pixelSize() > 9 && QFontMetrics(f).horizontalAdvance(captions.at(i)) > room)
            f.setPixelSize(f.pixelSize() - 1);
        l->setFont(f);
        l->setText(captions.at(i));
        l->raise();
        l->setVisible(true);
        y += ui::twips(450);
    }
    // i goes on from where the first loop stopped: with 8 captions, labels 8 to 20 are hidden, so
    // no item of a larger group stays in view.
    for (; i < 21; ++i) {
        lblSubMenus[i]->move(lblSubMenus[i]->x(), 0);
        lblSubMenus[i]->setVisible(false);
    }
}

void frmLABMain::SetSubMenuToolTips(const QStringList& texts)
{
    for (int i = 0; i < texts.size() && i < 21; ++i)
        lblSubMenus[i]->setToolTip(texts.at(i));
}

void frmLABMain::HighlightSubMenu(int i)
{
    for (int k = 0; k < 21; ++k) {
        ItemLabel* l = lblSubMenus[k];
        // Form_Load sets UseLayout to false, so after a load the second branch does the marking,
        // with an underline and the shpHighlight bar; the first recolours the text and moves
        // LinkBack.
        if (UseLayout) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, k == i ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE0, 0xE0, 0xE0));
            l->setPalette(pal);
            if (k == i)
                LinkBack->move(LinkBack->x(), l->y());
        } else {
            QFont f = l->font();
            f.setUnderline(k == i);
            l->setFont(f);
            if (k == i) {
                // The bar covers the whole row and is stacked right beneath its label, so the
                // caption stays on top of it.
                shpHighlight->setGeometry(0, l->y(), picMainMenu->width(), l->height());
                shpHighlight->show();
                shpHighlight->stackUnder(l);
            }
        }
    }
}

void frmLABMain::cmdMainMenu_Click(int k)
{
    ModMain& m = modMain();
    // The layout is done just when the group changes. A click on the current group leaves the
    // items in place.
    if (k != CurrentGroup) {
        if (k == 4) {
            // An earlier refusal must never swallow a later valid check.
            BuildAccessMark.clear();
            // Group 4 opens after a supervisor's consent. CurrentGroup and the layout change
            // inside this branch alone, so after a refusal the panel still shows the earlier
            // group, and BuildAccessMark holds "X".
            if (supervisorGrants(QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("Build File Access Check"))) {
                CurrentGroup = 4;
                LayoutMenu(4);
                SetSubMenuCaptions();
            } else {
                ui::message(QStringLiteral("Access denied!"), QStringLiteral("Unauthorized user"), ui::Icon::Information, this);
                BuildAccessMark = QStringLiteral("X");
            }
        } else {
            CurrentGroup = k;
            LayoutMenu(k);
            SetSubMenuCaptions();
        }
    }
    if (k == 0) {
        lblSubMenus[0]->setEnabled(m.NotifyIPDRequest);
        lblSubMenus[1]->setEnabled(m.NotifyOPDRequest);
        lblSubMenus[2]->setEnabled(m.NotifyCashAssessment);
    } else {
        for (int i = 0; i < 3; ++i)
            lblSubMenus[i]->setEnabled(true);
    }
}

bool frmLABMain::supervisorGrants(const QString& dept, const QString& right, const QString& title)
{
    auto& check = modMain().SupervisorCheck;
    // Without a check object the answer is no, so a missing check keeps the function closed. The
    // three fields have to be filled before ShowMain(), and the result is read after it.
    if (!check)
        return false;
    check->PasswordDeptCode = dept;
    check->PasswordRightCode = right;
    check->Passwordtitle = title;
    check->ShowMain();
    return check->Valid();
}

void frmLABMain::ShowAccessDenied()
{
    ui::message(QStringLiteral("Access denied!"), QStringLiteral("Security Check"), ui::Icon::Critical, this);
}

void frmLABMain::DispatchMenu(int n)
{
    // OpenCancellation raises this flag. Clearing it at the start of each menu choice keeps a
    // finished cancellation from changing the mode of the next window.
    modMain().RequestCancellationMode = false;
    const MenuEntry* e = FindMenuEntry(CurrentGroup, n);
    if (!e)
        return;
    // The rights are tested here, at the click, since a dimmed label still answers one. An entry
    // without a denied message is refused in silence.
    if (!EvaluateRights(e->rights, [this](QChar c) { return hasRight(c); })) {
        if (e->deniedMessage)
            ShowAccessDenied();
        return;
    }
    runAction(e->action);
}

void frmLABMain::runAction(const MenuAction& action)
{
    try {
        if (action.kind == MenuAction::Kind::Routine) {
            // A name that is not in the table does nothing at all, while an unknown window name
            // makes openWindow tell the user.
            auto it = m_routines.constFind(action.target);
            if (it != m_routines.constEnd())
                (*it)(action.params.value(QStringLiteral("arg")));
        } else {
            openWindow(action.target, action.params);
        }
    } catch (const db::DbError& e) {
        // Database faults from the routine or the window being opened end here as a message, so
        // the openers can let them through.
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

QVariant frmLABMain::openWindow(const QString& name, const QVariantMap& params, bool* available)
{
    // Logged before the lookup, so a name without an opener is recorded as well.
    OpenLog << name;
    const std::optional<Opener> opener = findOpener(name);
    // An empty result can also come from a window that did open, so a caller that must know the
    // difference asks through this flag, as OpenResultVerification does.
    if (available)
        *available = opener.has_value();
    if (!opener) {
        ui::message(QStringLiteral("This function is not available yet."), QString(), ui::Icon::Information, this);
        return QVariant();
    }
    return (*opener)(params);
}

void frmLABMain::lblSubMenus_Click(int index)
{
    DispatchMenu(index);
}

void frmLABMain::lblSubMenus_MouseMove(int index)
{
    // Called for pointer moves and for the keyboard focus alike; the test spares restyling 21
    // labels while the pointer stays on one item.
    if (index != HighlightedItem) {
        HighlightedItem = index;
        HighlightSubMenu(index);
    }
}

// --- keys and buttons -----------------------------------------------------

void frmLABMain::Form_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Both values are replaced together, before the modifiers are taken apart below, so the rest
    // of the method sees one form of each command.
    std::tie(key, shift) = DesktopKeyOf(key, shift);  // a second key does what its Ctrl+Alt key does
    const bool s = shift & Qt::ShiftModifier;
    const bool c = shift & Qt::ControlModifier;
    const bool a = shift & Qt::AltModifier;
    // A window opened this way needs the consent of the supervisor check, not the signed-in user's
    // own letters. The first two values are the department and right that supervisorGrants passes
    // on.
    auto guarded = [this](const char* dept, const char* right, const char* title, const char* window) {
        if (supervisorGrants(QLatin1String(dept), QLatin1String(right), QLatin1String(title)))
            openWindow(QLatin1String(window));
        else
            ui::message(QStringLiteral("Access denied!"), QStringLiteral("Unauthorized user"), ui::Icon::Information, this);
    };
    try {
        if (key == Qt::Key_F2) {
            // F2 needs Ctrl, Alt and Shift together, the other function keys here need Ctrl and
            // Alt, and R needs Ctrl. Without them the key does nothing but count as activity.
            if (c && a && s)
                guarded("00", "1", "Administrator Rights Only", "frmRequestNumEntry");
        } else if (key == Qt::Key_F3) {
            if (c && a)
                guarded("00", "7", "Add Laboratory Rights", "frmAddLabUser");
        } else if (key == Qt::Key_F5) {
            if (c && a)
                openWindow(QStringLiteral("frmAutoLock"));
        } else if (key == Qt::Key_F12) {
            if (c && a)
                openDischargeNotices();
        } else if (key == Qt::Key_R) {
            if (c)
                guarded("3", "9", "Specimen Build File", "frmBuildSpecimenExam");
        } else if (key == Qt::Key_Escape) {
            // Goes through closeEvent, so the user is asked before the program ends and may still
            // say no.
            close();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    // After an agreed exit the clock and the session are being taken down, so no stamp is made.
    if (!m_unloading)
        stampActivity();
}

void frmLABMain::openDischargeNotices()
{
    tmrNotice->stop();
    openWindow(QStringLiteral("frmDischargeNotice"));
    // The notice window has opened the clearance window for every notice
    // chosen in it; nothing further opens here. The poll goes on.
    tmrNotice->start();
}

void frmLABMain::cmdCommunication_Click()
{
    // The in-patient, emergency and out-patient buttons work alike: the hourglass stays while the
    // pending requests are shown, and a false answer hides the button with its caption.
    WaitCursor wait;
    if (!ShowPendingIPD()) {
        cmdCommunication->hide();
        txtComm->hide();
    }
}

void frmLABMain::cmdERCommunication_Click()
{
    WaitCursor wait;
    if (!ShowPendingER()) {
        cmdERCommunication->hide();
        lblERComm->hide();
    }
}

void frmLABMain::cmdHMOCommunication_Click()
{
    WaitCursor wait;
    if (!ShowPendingOPD()) {
        cmdHMOCommunication->hide();
        lblHMOComm->hide();
    }
}

void frmLABMain::cmdCashCommunication_Click() { openWindow(QStringLiteral("frmPrintCashComm")); }
void frmLABMain::cmdCommPackage_Click() { openWindow(QStringLiteral("frmPrepaidRequest.LoadPackageRequests")); }
void frmLABMain::cmdPrepaid_Click() { openWindow(QStringLiteral("frmPrepaidRequest.LoadPrepaidRequests")); }
void frmLABMain::cmdRequestStatus_Click() { openWindow(QStringLiteral("frmRequestStatus")); }

void frmLABMain::Agent1_DblClick(const QString& characterName)
{
    // Both characters are connected to this slot, but a double-click on the other one does
    // nothing. Bonzi takes the same path as the in-patient button, including hiding it on a false
    // answer.
    if (characterName == QLatin1String("Bonzi"))
        cmdCommunication_Click();
}

void frmLABMain::pctAnnouncements_MouseMove()
{
    if (tmrMarquee->isActive())
        tmrMarquee->stop();
    else
        tmrMarquee->start();
}

// --- small actions --------------------------------------------------------

void frmLABMain::OpenRequestFormSearch() { openWindow(QStringLiteral("frmSearchRequestForm")); }
void frmLABMain::OpenAssessmentEntry() { openWindow(QStringLiteral("frmAssessmentEntry")); }

void frmLABMain::OpenOutpatientEntry(int mode)
{
    openWindow(QStringLiteral("frmOutpatientRequestEntry"), {{QStringLiteral("mode"), mode}});
}

void frmLABMain::OpenCancellation()
{
    // Set after DispatchMenu has cleared it and before the window opens, so that the window finds
    // the mode in place.
    modMain().RequestCancellationMode = true;
    openWindow(QStringLiteral("frmCancellation"));
}

bool frmLABMain::pickSection()
{
    ModMain& m = modMain();
    const QString station = m.CurrentUser ? m.CurrentUser->station() : QString();
    // A whole-laboratory station has no section of its own and has to pick one; any other station
    // works in MenuSection without being asked. A false result means that nothing was picked and
    // CurrentSection is unchanged.
    if (IsWholeLaboratoryStation(station))
        return pickSectionFromList();
    m.CurrentSection = m.MenuSection;
    return true;
}

bool frmLABMain::pickSectionFromList()
{
    const LabSectionPick pick = pickLabSection(this);
    // Giving up the pick keeps the earlier section, so callers that need a section must stop on
    // false.
    if (!pick.picked())
        return false;
    modMain().CurrentSection = pick.code;
    return true;
}

void frmLABMain::PickResultSection(int mode)
{
    WaitCursor wait;
    // Without a section nothing opens. Mode 3 leads to the turnaround report and mode 4 to the
    // census report, while other modes go on to result entry with the number passed along.
    if (!pickSection())
        return;
    if (mode == 3)
        openWindow(QStringLiteral("PrintTurnAroundTime"), {{QStringLiteral("arg"), ReportStatFlag}});
    else if (mode == 4)
        openWindow(QStringLiteral("PrintCensusReport"), {{QStringLiteral("arg"), ReportStatFlag}});
    else
        OpenRandomEntry(mode);
}

void frmLABMain::OpenRandomEntry(int mode)
{
    ModMain& m = modMain();
    // The heading names the section worked in: the one just picked, or for a
    // station-bound user the section of the section picker.
    QString heading;
    if (m.CodeSearch && !m.CodeSearch->LABSectionRecord.isEmpty()) {
        const db::Row picked = m.CodeSearch->LABSectionRecord.first();
        // The picker's record may be left from an earlier pick, so its name is used just when its
        // code equals the current section.
        if (picked.text(QStringLiteral("ResultCode")) == m.CurrentSection && m.CodeSearch->LABSectionRecord.hasColumn(QStringLiteral("LabSection")))
            heading = picked.text(QStringLiteral("LabSection"));
    }
    // The name is then looked up by the section's code. A fault here costs no more than the
    // heading: the window still opens, with the four leading spaces and no name.
    if (heading.isEmpty() && m.Connection && !m.CurrentSection.isEmpty()) {
        try {
            heading = m.Connection->scalar(QStringLiteral("SELECT LabSection FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = ?"),
                                           {m.CurrentSection}).toString();
        } catch (const db::DbError&) {
            heading.clear();
        }
    }
    openWindow(QStringLiteral("frmRandomEntry"), {{QStringLiteral("SectionID"), m.CurrentSection},
                                                  {QStringLiteral("mode"), mode},
                                                  {QStringLiteral("SectionHeading"), QStringLiteral("    ") + heading}});
}

void frmLABMain::OpenResultVerification()
{
    ModMain& m = modMain();
    bool available = false;
    openWindow(QStringLiteral("frmDateEntry"), {}, &available);
    // The date window leaves its answer in the session object, with "CANCEL" as the start date
    // when the user gives up. If that window could not be opened, the dates there would be from an
    // earlier use, so this stops as well.
    if (!available || m.ReportStartDate == QLatin1String("CANCEL"))
        return;
    if (!pickSection())
        return;
    // Counted first, so that the user gets a message rather than an empty verification window.
    if (CountResultsToVerify(*m.Connection, m.ReportStartDate, m.ReportEndDate, m.CurrentSection) == 0)
        ui::message(QStringLiteral("No Result Entries Found!"), QStringLiteral("Results Verification"), ui::Icon::Information, this);
    else
        openWindow(QStringLiteral("frmResultVerification"));
}

void frmLABMain::OpenPriceList()
{
    // OpenReport has to come before ShowReport, which is given just the window's options and
    // title. The texts are handed over by position: title, department, address and an empty last
    // one.
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\ListExamsLab.rpt"), QStringLiteral("Build_File"),
               {QStringLiteral("Laboratory Department Price List"), QStringLiteral("LB"), modMain().HospitalAddress, QString()});
    ShowReport(true, QStringLiteral("List of Laboratory Exams"), false);
}

void frmLABMain::applyRightsOfCurrentUser()
{
    ModMain& m = modMain();
    // Runs after a lock has been lifted, when a different person may have signed in. Without a
    // user there are no rights to read and the old values stay.
    if (!m.CurrentUser)
        return;
    m.ClerkFlag = hasRight(QLatin1Char('F')) || hasRight(QLatin1Char('J'));
    // The three reads have a try block each, so that a fault in one does not keep the others from
    // being refreshed.
    try {
        LoadEnterExamRight(m.CurrentUser->Employeecode());
    } catch (const db::DbError&) {
        // If the right cannot be read it is taken away, so the new user does not inherit the
        // previous one's right to verify.
        m.CanVerifyFlag = false;
    }
    // Faults here are left to the next prepaid tick, which refreshes both.
    try {
        Load_CSNumber();
    } catch (const db::DbError&) {
    }
    try {
        LoadFinancialReportsRight();
    } catch (const db::DbError&) {
    }
    sBarPanel[0]->setText(m.CurrentUser->Initial() + QStringLiteral("   F3 - Print/View Patient's Info"));
}

void frmLABMain::mnuLock_Click()
{
    {
        // No patient data stays on the screen behind the lock.
        ModuleCurtain curtain;
        // Declared after the curtain, so it is destroyed first: the lock window goes, then the
        // curtain, both at the closing brace and before any window is shown below.
        frmStandBy lock(this);
        ui::runModal(&lock);
    }
    ModMain& m = modMain();
    // Whoever signed in again gets their own rights and series.
    applyRightsOfCurrentUser();
    const QString station = m.CurrentUser ? m.CurrentUser->station().trimmed() : QString();
    // A whole-laboratory user returns to this window. For any other station the section picker
    // opens instead, with the station's code stored first so that the picker can find it.
    if (IsWholeLaboratoryStation(station)) {
        show();
    } else {
        m.StationCode = station;
        auto* picker = new frmLabMenu;
        // The picker is opened without waiting and no pointer to it is kept, so it has to delete
        // itself when closed.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->show();
    }
    // The menu item is a checkable one and would otherwise stay ticked after the lock has been
    // lifted.
    if (QAction* lockItem = menuItem(QStringLiteral("mnuLock")))
        lockItem->setChecked(false);
}

void frmLABMain::mnuSelectMachine_Click()
{
    const QVariant ok = openWindow(QStringLiteral("frmSelectMachine"), {{QStringLiteral("wSectionID"), modMain().MenuSection}});
    // A window that is not available returns an empty value, which reads as false, so the worklist
    // opens just after a machine was really chosen.
    if (ok.toBool())
        mnuWorklist_Click();
}

void frmLABMain::mnuWorklist_Click()
{
    ModMain& m = modMain();
    try {
        QVariantMap p;
        // The keys carry the names of the worklist window's public fields. A missing supervisor
        // check or user gives an empty text, so the window can still be opened.
        p.insert(QStringLiteral("SupervisorId"), m.SupervisorCheck ? m.SupervisorCheck->Employeecode() : QString());
        p.insert(QStringLiteral("Employeecode"), m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
        QString name;
        try {
            // This lookup has its own try block because a failure is no reason to stop: an empty
            // name is filled below from the signed-in user. The outer block is for faults in
            // opening the worklist itself.
            name = GetMedTechName();
        } catch (const db::DbError&) {
            name.clear();  // not on the technologists' list: the signed-in name serves
        }
        if (name.isEmpty() && m.CurrentUser)
            name = m.CurrentUser->EmployeeName();
        p.insert(QStringLiteral("EmployeeName"), name);
        p.insert(QStringLiteral("Clerk"), m.ClerkFlag);
        // The worklist follows the section of the section picker, not CurrentSection, which
        // changes with each pick for result entry or cancellation.
        p.insert(QStringLiteral("SectionID"), m.MenuSection);
        openWindow(QStringLiteral("frmAnalyserWorklist"), p);
    } catch (const db::DbError& e) {
        ui::message(QStringLiteral("The analyser worklist cannot be opened: ") + e.description(), QStringLiteral("Worklist"),
                    ui::Icon::Exclamation, this);
    }
}

} // namespace lab
