// The main window's polls for pending work, its display timers, the
// pending-request lists, the assistant's announcements, the next charge-slip
// number, the financial-reports right and the idle lock.
#include "mainwindow/assistant.h"
#include "mainwindow/frmlabmain.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace lab {

namespace {

// Paints a button by style sheet, with the colour written as #rrggbb, and keeps the same colour in
// the property paintedColour, where it can be read back without parsing the style sheet. Both must
// change together.
void paint(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #666; border-radius: 4px; }").arg(c.name()));
    b->setProperty("paintedColour", c);
}

// Request buttons' colour cycle: six shades out and back.
const QColor kIPD[6] = {{255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}};
// This row climbs from black to white, whereas kIPD falls from pale to dark. tmrButton_Timer uses
// one shade index for all five request rows, so each needs exactly six entries.
const QColor kGrey[6] = {{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {192, 192, 192}, {224, 224, 224}, {255, 255, 255}};
const QColor kER[6] = {{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {192, 192, 192}, {255, 192, 192}, {255, 128, 128}};
const QColor kPackage[6] = {{0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {255, 224, 192}, {255, 192, 128}, {255, 128, 0}};
const QColor kCash[6] = {{0, 0, 0}, {64, 64, 64}, {192, 255, 192}, {128, 255, 128}, {0, 255, 0}, {0, 192, 0}};
// The discharge-notice button's blink.
const QColor kNotice[6] = {{255, 192, 192}, {255, 128, 128}, {255, 0, 0}, {192, 0, 0}, {128, 0, 0}, {64, 0, 0}};

} // namespace

// --- request polls ----------------------------------------------------------

void frmLABMain::requestPoll(RequestPoll kind, QTimer* timer, QPushButton* button, QWidget* caption)
{
    // The timer rests during the poll, so the next interval counts from the end of this one. Each
    // return below has to start it again, or this kind of request would never be polled again.
    timer->stop();
    ModMain& m = modMain();
    bool found = false;
    try {
        // Nobody asked for it: a command the user gives meanwhile goes first.
        db::Connection::Background background(*m.Connection);
        PollContext ctx;
        ctx.bloodBankStation = BloodBankStation;
        // With nobody signed in the user id stays empty; CurrentUser must be tested before it is
        // used.
        ctx.userId = m.CurrentUser ? m.CurrentUser->UserID() : QString();
        ctx.windowsUser = m.WindowsUser;
        ctx.notifyIPD = m.NotifyIPDRequest;
        // Only these three kinds are narrowed by section. pendingSection may query the database
        // itself, so it runs inside the try and under the same background scope. For the other
        // kinds ctx.section is left as constructed.
        if (kind == RequestPoll::InPatient || kind == RequestPoll::EmergencyRoom || kind == RequestPoll::OutPatient)
            ctx.section = pendingSection();
        found = PollRequests(*m.Connection, kind, ctx);
    } catch (const db::DbError&) {
        // A passing fault must not silence later notices: the poll stays
        // armed and tries again at its next tick.
        timer->start();
        // Leaving here keeps the button, the caption and the assistant as the last successful poll
        // set them; a fault is not taken for "nothing pending".
        return;
    }
    // The paid walk-in poll shows or hides its button but neither starts nor stops tmrButton,
    // although tmrButton_Timer paints that button along with the other four.
    const bool colourCycle = kind != RequestPoll::PaidWalkIn;
    button->setVisible(found);
    caption->setVisible(found);
    if (colourCycle) {
        if (found)
            tmrButton->start();
        else
            tmrButton->stop();
    }
    if (found)
        SpeakRequestNotice(PollSentence(kind));
    else if (BonziLoaded && BonziCharacter)
        BonziCharacter->Hide();
    timer->start();
}

// Each handler ties a kind to its own timer, button and caption. The timer passed must be the one
// that fired, because requestPoll stops and restarts exactly that one.
void frmLABMain::tmrComm_Timer() { requestPoll(RequestPoll::InPatient, tmrComm, cmdCommunication, txtComm); }
void frmLABMain::tmrCommER_Timer() { requestPoll(RequestPoll::EmergencyRoom, tmrCommER, cmdERCommunication, lblERComm); }
void frmLABMain::tmrCommOPD_Timer() { requestPoll(RequestPoll::OutPatient, tmrCommOPD, cmdHMOCommunication, lblHMOComm); }
void frmLABMain::tmrCommPackage_Timer() { requestPoll(RequestPoll::Package, tmrCommPackage, cmdCommPackage, lblCommPackage); }
void frmLABMain::tmrNotifyCashCom_Timer() { requestPoll(RequestPoll::PaidWalkIn, tmrNotifyCashCom, cmdCashCommunication, lblCashComm); }

void frmLABMain::tmrPrepaid_Timer()
{
    tmrPrepaid->stop();
    // The background scope covers all three refreshes, since it lasts until the function returns.
    db::Connection::Background background(*modMain().Connection);
    // Each refresh stands alone: a fault in one (tried again at the next
    // tick) never holds back the others.
    try {
        Load_CSNumber();
    } catch (const db::DbError&) {
    }
    try {
        LoadFinancialReportsRight();
    } catch (const db::DbError&) {
    }
    try {
        // The answer is taken before either widget is touched, so a fault leaves the button and
        // its text both as they were.
        const bool any = PollPrepaid(*modMain().Connection);
        cmdPrepaid->setVisible(any);
        txtPrepaid->setVisible(any);
    } catch (const db::DbError&) {
    }
    tmrPrepaid->start();
}

void frmLABMain::tmrNotice_Timer()
{
    tmrNotice->stop();
    ModMain& m = modMain();
    bool found = false;
    try {
        db::Connection::Background background(*m.Connection);
        // Two steps: the count decides whether there is anything to show, and the rows are read
        // only when it is above zero. With a count of 2 but no rows, the handler restarts its
        // timer and returns without showing, hiding or speaking anything.
        const int count = DischargeNoticeCount(*m.Connection, m.WindowsUser);
        if (count > 0) {
            if (DischargeNoticeRows(*m.Connection, m.WindowsUser) == 0) {
                // Counted but not listed: leave the window as it is.
                tmrNotice->start();
                return;
            }
            found = true;
            // The notice caption and lblTitle replace each other: whichever is shown, the other is
            // hidden. The blink phase is not reset here, so the blinking goes on from where it
            // stood.
            tmrNoticeBtn->start();
            btnNotice->show();
            lblNotice->show();  // the notice's caption once (lblDischarge stays hidden)
            lblTitle->hide();
        } else {
            tmrNoticeBtn->stop();
            btnNotice->hide();
            lblNotice->hide();
            lblDischarge->hide();
            lblTitle->show();
        }
    } catch (const db::DbError&) {
        tmrNotice->start();
        return;
    }
    // Reached only after a successful read, and after the background scope has closed with the try
    // block. A fault therefore neither repeats the announcement nor hides the character.
    if (found)
        SpeakDischargeNotice(QStringLiteral("You have discharge notice!"));
    else if (MerlinLoaded && MerlinCharacter)
        MerlinCharacter->Hide();
    tmrNotice->start();
}

void frmLABMain::btnNotice_Click()
{
    // The poll is halted before the window is opened. Afterwards the notice is cleared first and
    // polled second: the poll shows it again if notices remain. In the reverse order the clearing
    // would hide what the poll had just shown.
    tmrNotice->stop();
    openWindow(QStringLiteral("frmDischargeNotice"));
    tmrNoticeBtn->stop();
    btnNotice->hide();
    lblNotice->hide();
    lblTitle->show();
    // Called directly so that the display is brought up to date at once instead of an interval
    // later. It also restarts tmrNotice, which was stopped above.
    tmrNotice_Timer();
}

// --- display timers ---------------------------------------------------------

void frmLABMain::tmrNoticeBtn_Timer()
{
    // The phase runs from 0 to 11 and is taken modulo 6, so the six shades pass twice per round,
    // always from light to dark. Phase 7, for example, paints kNotice[1], and after the darkest
    // shade the button jumps back to the palest.
    paint(btnNotice, kNotice[NoticeBlinkPhase % 6]);
    NoticeBlinkPhase = NoticeBlinkPhase == 11 ? 0 : NoticeBlinkPhase + 1;
}

void frmLABMain::tmrButton_Timer()
{
    // Folds the twelve phases onto six shades: phase 4 gives 4, phases 5 and 6 both give 5, phase
    // 7 gives 4 and phase 11 gives 0. The end shades thus last two ticks each. ButtonPhase must
    // stay within 0 to 11, since 12 would give index -1.
    const int shade = ButtonPhase < 6 ? ButtonPhase : 11 - ButtonPhase;
    paint(cmdCommunication, kIPD[shade]);
    paint(cmdHMOCommunication, kGrey[shade]);
    paint(cmdERCommunication, kER[shade]);
    paint(cmdCommPackage, kPackage[shade]);
    paint(cmdCashCommunication, kCash[shade]);
    ButtonPhase = ButtonPhase == 11 ? 0 : ButtonPhase + 1;
}

void frmLABMain::ShowGreeting()
{
    ModMain& m = modMain();
    pctAnnouncements->show();
    // The strip's width leaves room for 400 characters of text and filling.
    const int fill = 400;
    const QString name = m.CurrentUser ? m.CurrentUser->EmployeeName() : QString();
    QString greeting;
    if (m.HolidayFlag)
        greeting = GetHolidayGreeting();
    const QString text = BuildGreeting(name, m.HolidayFlag, greeting, fill);
    // With no text the strip is hidden again and lblTmpAnnounce keeps what it held. Otherwise that
    // label receives the full text, which tmrMarquee_Timer reads at each tick.
    if (text.isEmpty()) {
        pctAnnouncements->hide();
        return;
    }
    lblTmpAnnounce->setText(text);
}

void frmLABMain::tmrMarquee_Timer()
{
    const QString text = lblTmpAnnounce->text();
    if (text.isEmpty())
        return;
    // The source label is never changed here; the full text goes in at each tick and the rotation
    // is carried by marquee between ticks.
    const QString shown = marquee.tick(text);
    // Show the part of the rotating text that fits the strip.
    lblAnnounce->setText(shown.left(160));
}

void frmLABMain::tmrText_Timer()
{
    // Types out three captions letter by letter. The texts, the captions and TextPosition share
    // one index, so their order must agree.
    const QString texts[3] = {QStringLiteral("Pending Inpatient Requests."), QStringLiteral("Pending Outpatient Requests."),
                              QStringLiteral("Pending Emergency Room Requests.")};
    QLabel* captions[3] = {txtComm, lblHMOComm, lblERComm};
    for (int i = 0; i < 3; ++i) {
        // The inpatient text has 27 characters: position 27 shows it whole and moves on to 28, the
        // next tick only resets the position to 1, and the one after shows "P". The full caption
        // therefore stands for two ticks. The texts differ in length, so the captions do not
        // restart together.
        if (TextPosition[i] > texts[i].size()) {
            TextPosition[i] = 1;
        } else {
            captions[i]->setText(texts[i].left(TextPosition[i]));
            ++TextPosition[i];
        }
    }
}

// --- pending-request lists --------------------------------------------------

void frmLABMain::showCommunication(PendingList list)
{
    ModMain& m = modMain();
    // Written to the shared state before the rights are checked, so it changes even when the user
    // is turned away. requestPoll and tmrNotice_Timer use this name in their later queries.
    m.WindowsUser = osUserName();
    // Any one of the four rights is enough; without one the call ends with no message.
    if (!(hasRight(QLatin1Char('A')) || hasRight(QLatin1Char('E')) || hasRight(QLatin1Char('F')) || hasRight(QLatin1Char('C'))))
        return;
    // The section is passed empty here, unlike in showPending. A DbError is not caught in this
    // method and goes on to the caller.
    const db::Recordset pending = FetchPendingRequests(*m.Connection, list, BloodBankStation, m.WindowsUser, QString());
    if (pending.isEmpty()) {
        ui::message(QStringLiteral("No Pending Request!"),
                    list == PendingList::OPDCommunication ? QStringLiteral("OPD Communication") : QStringLiteral("Nursing Communication"),
                    ui::Icon::Exclamation, this);
        return;
    }
    openWindow(QStringLiteral("frmPendingList"), {{QStringLiteral("RetrieveOPD"), list == PendingList::OPDCommunication},
                                                  {QStringLiteral("BBKPending"), BloodBankStation},
                                                  {QStringLiteral("rstPending"), QVariant::fromValue(pending)},
                                                  // what the list needs to read itself again
                                                  {QStringLiteral("PendingKind"), int(list)},
                                                  {QStringLiteral("WindowsUser"), m.WindowsUser}});
}

void frmLABMain::ShowCommunicationFile() { showCommunication(PendingList::Communication); }
void frmLABMain::ShowOPDCommunicationFile() { showCommunication(PendingList::OPDCommunication); }

QString frmLABMain::pendingSection() const
{
    // An empty section is returned when the filter is off or nobody is signed in. Otherwise the
    // database is asked, so callers must be ready for a DbError; both requestPoll and showPending
    // call it inside their try.
    const ModMain& m = modMain();
    if (!m.MedTechFilter || !m.CurrentUser)
        return QString();
    return MedTechSection(*m.Connection, m.CurrentUser->Employeecode());
}

// The result tells the caller whether to keep the request button: false when the user lacks the
// rights or nothing is pending, true when the list was opened or could not be read.
bool frmLABMain::showPending(PendingList list)
{
    ModMain& m = modMain();
    // The workstation's own user name; WindowsUser stays as it is.
    const QString windowsUser = osUserName();
    try {
        const QString section = pendingSection();
        if (!(hasRight(QLatin1Char('A')) || hasRight(QLatin1Char('E')) || hasRight(QLatin1Char('F')) || hasRight(QLatin1Char('C'))))
            return false;
        const db::Recordset pending = FetchPendingRequests(*m.Connection, list, BloodBankStation, windowsUser, section);
        if (pending.isEmpty()) {
            ui::message(QStringLiteral("No Pending Request!"), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
            return false;
        }
        openWindow(QStringLiteral("frmPendingList"), {{QStringLiteral("lblCommType"), PendingHeading(list)},
                                                      {QStringLiteral("BBKPending"), BloodBankStation},
                                                      {QStringLiteral("rstPending"), QVariant::fromValue(pending)},
                                                      // what the list needs to read itself again
                                                      {QStringLiteral("PendingKind"), int(list)},
                                                      {QStringLiteral("WindowsUser"), windowsUser},
                                                      {QStringLiteral("Section"), section}});
        return true;
    } catch (const db::DbError& e) {
        // The list could not be read: say why and keep the button, so that
        // the user can try again.
        ui::message(e.description(), QStringLiteral("Nursing Communication"), ui::Icon::Exclamation, this);
        return true;
    }
}

bool frmLABMain::ShowPendingIPD() { return showPending(PendingList::InPatient); }
bool frmLABMain::ShowPendingER() { return showPending(PendingList::EmergencyRoom); }
bool frmLABMain::ShowPendingOPD() { return showPending(PendingList::OutPatient); }

// --- assistant --------------------------------------------------------------

void frmLABMain::SpeakRequestNotice(const QString& text)
{
    // Both the flag and the pointer must hold; otherwise the notice is silently dropped, and the
    // polls still show their buttons.
    if (!BonziLoaded || !BonziCharacter)
        return;
    AssistantCharacter* b = BonziCharacter;
    b->Show();
    b->setLeft(600);
    b->setSoundEffectsOn(true);
    b->Play(QStringLiteral("Greet"));
    b->Play(QStringLiteral("Announce"));
    // The sentence is spoken three times, with a gesture between the repeats.
    b->Speak(text);
    b->Play(QStringLiteral("Explain"));
    b->Speak(text);
    b->Play(QStringLiteral("Announce"));
    b->Speak(text);
    b->Play(QStringLiteral("GestureDown"));
}

void frmLABMain::SpeakDischargeNotice(const QString& text)
{
    if (!MerlinLoaded || !MerlinCharacter)
        return;
    AssistantCharacter* w = MerlinCharacter;
    w->Show();
    // This character stands at 200 and the request character at 600, so the two can be on screen
    // side by side.
    w->setLeft(200);
    w->setSoundEffectsOn(true);
    w->Play(QStringLiteral("Greet"));
    w->Play(QStringLiteral("DoMagic"));
    w->Play(QStringLiteral("Announce"));
    w->Speak(text);
    w->Play(QStringLiteral("Explain"));
    w->Speak(text);
    w->Play(QStringLiteral("Announce"));
    w->Speak(text);
    w->Play(QStringLiteral("GestureDown"));
}

void frmLABMain::AnimatePendingAgent()
{
    if (!BonziCharacter)
        return;
    AssistantCharacter* b = BonziCharacter;
    const QString pending = QStringLiteral("You have a pending request!");
    const QString check = QStringLiteral("Check your pending request list!");
    b->setSoundEffectsOn(true);
    b->Play(QStringLiteral("Wave"));
    // Hidden during the first move, so that it reappears at the new place; the second move, to
    // 650, 450, is made while it is shown.
    b->Hide();
    b->MoveTo(640, 125);
    b->Show();
    b->Play(QStringLiteral("MailCheckFull"));
    b->Speak(pending);
    b->Play(QStringLiteral("MailNext"));
    b->Speak(pending);
    b->Speak(pending);
    b->Play(QStringLiteral("MailReturn"));
    b->MoveTo(650, 450);
    b->Play(QStringLiteral("GetAttention"));
    b->Speak(pending);
    b->Speak(check);
    b->Speak(pending);
    b->Speak(check);
    // Idle behaviour is turned on last, once the whole sequence has been requested.
    b->setIdleOn(true);
}

// --- charge-slip number, financial-reports right, idle lock ------------------

void frmLABMain::Load_CSNumber()
{
    ModMain& m = modMain();
    // Read before any widget changes. A DbError passes to the caller, and tmrPrepaid_Timer absorbs
    // it, leaving the last number on display.
    const ChargeSlipLabel label = LoadChargeSlipLabel(*m.Connection, m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
    switch (label.show) {
    case ChargeSlipLabel::Show::Number:
        lblCSNum->setVisible(true);
        Label2->setVisible(true);
        Label3->setVisible(true);
        setMenuItemEnabled(QStringLiteral("fChargeslip"), true);
        lblCSNum->setText(label.number);
        break;
    // Keep leaves the labels, the number and the menu item exactly as the previous call set them.
    case ChargeSlipLabel::Show::Keep:
        break;
    case ChargeSlipLabel::Show::Hide:
        // The three labels and the charge-slip menu item go together, so the slip cannot be opened
        // from the menu while its number is hidden. The number's text is not cleared.
        lblCSNum->setVisible(false);
        Label2->setVisible(false);
        Label3->setVisible(false);
        setMenuItemEnabled(QStringLiteral("fChargeslip"), false);
        break;
    }
}

void frmLABMain::LoadFinancialReportsRight()
{
    ModMain& m = modMain();
    // With nobody signed in the right is asked for with an empty employee code. One answer drives
    // both the menu item and the main menu button, so the two ways in always agree after this
    // call.
    const bool granted = HasFinancialReportsRight(*m.Connection, m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
    setMenuItemEnabled(QStringLiteral("mnuFinReports"), granted);
    cmdMainMenu[3]->setEnabled(granted);
}

void frmLABMain::LoadAutoLockSettings()
{
    ModMain& m = modMain();
    // The lab:: prefix is needed: inside this method the plain name finds the member itself, which
    // takes no arguments. Both settings are copied only after the read has succeeded.
    const AutoLockSettings s = lab::LoadAutoLockSettings(*m.Connection);
    m.AutoLockEnabled = s.enabled;
    m.AutoLockMinutes = s.minutes;
}

void frmLABMain::tmrIdle_Timer()
{
    // Built at the first activation and then kept. The lambda holds this window's pointer and
    // reads its Clock, so IdleClock must not be used after the window is gone.
    if (!IdleClock)
        IdleClock = std::make_unique<ElapseTimer>([this] { return Clock.now(); });
    if (!Clock.synced())
        return;  // no server reading yet: the next activation takes one
    const qint64 idle = IdleClock->ElapsedSeconds(LastActivity);
    // When the lock is not yet due, tmrIdle keeps running and the idle time is measured afresh at
    // the next activation.
    if (!IdleLockDue(idle, modMain().AutoLockMinutes))
        return;
    // Stopped before locking, so that no further activation can lock a second time; this method
    // does not start it again.
    tmrIdle->stop();
    // Setting the check mark from code does not trigger the action in Qt, so the click handler is
    // called by hand below. It runs even if the menu item is not found.
    if (QAction* lockItem = menuItem(QStringLiteral("mnuLock")))
        lockItem->setChecked(true);
    mnuLock_Click();
}

} // namespace lab
