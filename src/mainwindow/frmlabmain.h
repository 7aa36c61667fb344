#pragma once

#include "mainwindow/elapsetimer.h"
#include "mainwindow/mainwindowcore.h"
#include "mainwindow/itemlabel.h"
#include "mainwindow/menutable.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace lab {

class AssistantCharacter;

// The laboratory module's main window, from which every other window opens:
// five menu groups with their item labels, the menu bar, the request and
// notice buttons lit by the polls, the announcement strip, the assistant,
// the next charge-slip number, the saying of the day and the idle lock.
class frmLABMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmLABMain(QWidget* parent = nullptr);
    ~frmLABMain() override;

    // The one instance, created on first use.
    static frmLABMain* instance();
    static bool exists();
    static void destroyInstance();

    // --- controls ---
    QFrame* picMainMenu = nullptr;
    QPushButton* cmdMainMenu[5] = {};
    ItemLabel* lblSubMenus[21] = {};
    QFrame* shpHighlight = nullptr;
    QFrame* LinkBack = nullptr;
    QLabel* imgMenuBack = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* imgTitle = nullptr;
    QPushButton* cmdCommunication = nullptr;
    QLabel* txtComm = nullptr;
    QPushButton* cmdERCommunication = nullptr;
    QLabel* lblERComm = nullptr;
    QPushButton* cmdHMOCommunication = nullptr;
    QLabel* lblHMOComm = nullptr;
    QPushButton* cmdCashCommunication = nullptr;
    QLabel* lblCashComm = nullptr;
    QPushButton* cmdCommPackage = nullptr;
    QLabel* lblCommPackage = nullptr;
    QPushButton* cmdPrepaid = nullptr;
    QLineEdit* txtPrepaid = nullptr;
    QPushButton* cmdRequestStatus = nullptr;
    QPushButton* btnNotice = nullptr;
    QLabel* lblDischarge = nullptr;
    QLabel* lblNotice = nullptr;
    QFrame* pctAnnouncements = nullptr;
    QLabel* lblAnnounce = nullptr;
    QLabel* lblTmpAnnounce = nullptr;
    QLabel* imgAnnounce = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblCSNum = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblSaying = nullptr;
    QLabel* lblVerse = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label4[10] = {};
    QLabel* sBarPanel[4] = {};  // panels 1-4 of the status bar sBarLabMain
    QToolBar* Toolbar1 = nullptr;
    QLabel* imgImage1 = nullptr;

    QTimer* tmrComm = nullptr;
    QTimer* tmrCommER = nullptr;
    QTimer* tmrCommOPD = nullptr;
    QTimer* tmrCommPackage = nullptr;
    QTimer* tmrNotifyCashCom = nullptr;
    QTimer* tmrPrepaid = nullptr;
    QTimer* tmrNotice = nullptr;
    QTimer* tmrNoticeBtn = nullptr;
    QTimer* tmrIdle = nullptr;
    QTimer* tmrMarquee = nullptr;
    QTimer* tmrText = nullptr;
    QTimer* tmrButton = nullptr;

    // --- state ---
    int CurrentGroup = 0;
    int HighlightedItem = -1;
    QString BuildAccessMark;
    bool UseLayout = false;  // the window lays itself out with Qt's layouts
    bool BloodBankStation = false;
    QDateTime LastActivity;
    bool BonziLoaded = false;
    bool MerlinLoaded = false;
    AssistantCharacter* BonziCharacter = nullptr;
    AssistantCharacter* MerlinCharacter = nullptr;
    QStringList AgentAnimations;
    std::unique_ptr<ElapseTimer> IdleClock;
    bool ReportStatFlag = false;
    int ButtonPhase = 0;
    int NoticeBlinkPhase = 0;
    Marquee marquee;
    int TextPosition[3] = {0, 0, 0};

    // The server's clock as this window carries it (synchronised at every
    // activation); tests replace its ticker.
    ServerClock Clock;

    // Every window or launcher the window asked to open, by name, in order
    // (whether it is built yet or not).
    QStringList OpenLog;

    // --- the menu bar ---
    QAction* menuItem(const QString& name) const;
    // The action that carries an item's shortcut key (it answers while the
    // item is hidden, as long as the item is enabled).
    QAction* shortcutAction(const QString& name) const;
    void setMenuItemEnabled(const QString& name, bool enabled);
    bool menuItemEnabled(const QString& name) const;
    void setMenuItemVisible(const QString& name, bool visible);
    // Runs an item's click handler, as choosing it does.
    void menuItemClick(const QString& name);
    QStringList menuItemNames() const;

    // --- load and activation ---
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    void Form_MouseMove();
    // Answers false when the user chose to stay.
    bool Form_Unload();

    // --- the menu panel ---
    void LayoutMenu(int g);
    void SetSubMenuCaptions();
    void PositionSubMenus(const QStringList& captions);
    void SetSubMenuToolTips(const QStringList& texts);
    void HighlightSubMenu(int i);
    void cmdMainMenu_Click(int k);
    void DispatchMenu(int n);
    void ShowAccessDenied();
    void lblSubMenus_Click(int index);
    void lblSubMenus_MouseMove(int index);

    // --- keys and buttons ---
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void cmdCommunication_Click();
    void cmdERCommunication_Click();
    void cmdHMOCommunication_Click();
    void cmdCashCommunication_Click();
    void cmdCommPackage_Click();
    void cmdPrepaid_Click();
    void cmdRequestStatus_Click();
    void btnNotice_Click();
    void Agent1_DblClick(const QString& characterName);
    void pctAnnouncements_MouseMove();

    // --- small actions ---
    void OpenRequestFormSearch();
    void PickResultSection(int mode);
    void OpenRandomEntry(int mode);
    void OpenResultVerification();
    void OpenAssessmentEntry();
    void OpenOutpatientEntry(int mode);
    void OpenCancellation();
    void OpenPriceList();
    void mnuLock_Click();
    void mnuWorklist_Click();
    void mnuSelectMachine_Click();

    // --- polls and display timers ---
    void tmrComm_Timer();
    void tmrCommER_Timer();
    void tmrCommOPD_Timer();
    void tmrCommPackage_Timer();
    void tmrNotifyCashCom_Timer();
    void tmrPrepaid_Timer();
    void tmrNotice_Timer();
    void tmrNoticeBtn_Timer();
    void tmrMarquee_Timer();
    void tmrText_Timer();
    void tmrButton_Timer();
    void tmrIdle_Timer();
    void ShowGreeting();

    // --- pending lists ---
    void ShowCommunicationFile();
    void ShowOPDCommunicationFile();
    bool ShowPendingIPD();
    bool ShowPendingER();
    bool ShowPendingOPD();

    // --- assistant ---
    void SpeakRequestNotice(const QString& text);
    void SpeakDischargeNotice(const QString& text);
    void AnimatePendingAgent();

    // --- charge-slip number and financial-reports right ---
    void Load_CSNumber();
    void LoadFinancialReportsRight();
    void LoadAutoLockSettings();

    // Opens a window or runs a launcher by name (openers.h); says "This
    // function is not available yet." for one not built (available then
    // reads false). Answers what the opener read back from the window.
    QVariant openWindow(const QString& name, const QVariantMap& params = {}, bool* available = nullptr);

    // The operating-system user name of the workstation.
    static QString osUserName();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void buildControls();
    void setTitleCaption(const QString& caption);
    void buildMenuBar();
    void buildTimers();
    void runAction(const MenuAction& action);
    bool supervisorGrants(const QString& dept, const QString& right, const QString& title);
    void requestPoll(RequestPoll kind, QTimer* timer, QPushButton* button, QWidget* caption);
    bool showPending(PendingList list);
    // The section the per-kind pending lists, and so their polls, are
    // limited to: the technologist's when the section filter is on.
    QString pendingSection() const;
    void showCommunication(PendingList list);
    bool pickSection();
    bool pickSectionFromList();
    void openDischargeNotices();
    void applyRightsOfCurrentUser();
    void stampActivity();
    QDateTime serverTime();
    bool hasRight(QChar letter) const;
    void refreshMenuPanel();
    // The menu panel's group buttons and item labels top to bottom, the
    // order Tab and the arrow keys walk them in.
    QList<QWidget*> menuPanelOrder() const;
    void orderMenuPanelTabs();
    // The focus on the selected group's first item that can be opened.
    void focusFirstItem();
    // Up or Down on a group button or an item: the focus moves to the
    // panel's previous or next one that is shown and enabled.
    bool stepInMenuPanel(QWidget* from, const QKeyEvent* k);

    struct MenuItemInfo {
        QAction* action = nullptr;
        QAction* shortcut = nullptr;
        bool enabled = true;  // the item's own state (Qt greys out hidden actions)
        std::function<void()> handler;
    };
    QHash<QString, MenuItemInfo> m_items;
    QStringList m_itemOrder;
    QHash<QString, std::function<void(const QVariant&)>> m_routines;
    QHash<QString, QMenu*> m_menus;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_inActivation = false;
    bool m_activationPutOff = false;  // an activation waits for a statement or a message
    QString m_lastActivationError;
};

} // namespace lab
