#include "platform/ui/commandguard.h"
#include "platform/ui/calendarrange.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/prompt.h"
#include "platform/ui/promptcheck.h"
#include "platform/ui/waitbox.h"
#include "platform/ui/xfocus.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace lab::ui {

namespace {

// Whether a view is editing a cell (an editor opened by the user, not an
// index widget or a persistent editor, which store what they show at once).
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* view)
    {
        constexpr auto state = &ViewState::state;  // QAbstractItemView::state, protected
        return (view->*state)() == QAbstractItemView::EditingState;
    }
};

// The cell editor that holds the focus, and its view; null when the focus is
// not in a cell being edited.
QAbstractItemView* editingView(QWidget** editorOut)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        QWidget* viewport = w->parentWidget();
        if (!viewport)
            return nullptr;
        auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
        if (!view || view->viewport() != viewport)
            continue;
        const QModelIndex index = view->currentIndex();
        if (!index.isValid() || !ViewState::editing(view) || view->indexWidget(index) != w)
            return nullptr;
        *editorOut = w;
        return view;
    }
    return nullptr;
}

bool acceptable(QWidget* editor)
{
    if (auto* box = qobject_cast<QLineEdit*>(editor))
        return box->hasAcceptableInput();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        return spin->hasAcceptableInput();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return !combo->lineEdit() || combo->lineEdit()->hasAcceptableInput();
    return true;
}

// Keys typed in a cell editor that run a window's command rather than edit
// the text: function keys and Alt or Ctrl chords other than the editing ones.
bool isCommandKey(const QKeyEvent* e)
{
    const int key = e->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return key != Qt::Key_F2 && key != Qt::Key_F4;  // edit the cell, open its drop-down
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;  // the window's default button
    return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && isCommandChord(e);
}

class CommandGuard : public QObject {
public:
    using QObject::QObject;

    // Until a window of the program has the keys again: the focus may
    // leave the program's windows after the hand-back was asked for (the
    // closed window's focus falling to the screen's root), and it is asked
    // for again then.
    void focusWindowChanged(QWindow* now)
    {
        if (now)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == now)
                    m_lastHolder = w;
        if (!now) {
            // At once (the toolkit may give the window up while the X server
            // still gives it the keys), and again once a window manager
            // moving them about has done.
            QTimer::singleShot(0, this, &CommandGuard::followXFocus);
            QTimer::singleShot(kFollowXFocusMs, this, &CommandGuard::followXFocus);
        }
        if (!m_handingBack) {
            // A window manager hears of the close only after the keys were
            // handed back, and may then let them fall to no window at all
            // (its own fallback, when it thinks the closed window still had
            // them): the window they were handed back to takes them again.
            // Never from another program the user has turned to.
            if (!now && m_handedBack.isValid() && m_handedBack.elapsed() < kWindowManagerLagMs && keysWithNoProgram()) {
                m_handingBack = true;
                QTimer::singleShot(0, this, &CommandGuard::giveKeysBack);
            }
            return;
        }
        if (now && now->isVisible()) {
            m_handingBack = false;
            m_handedBack.start();
            return;
        }
        QTimer::singleShot(0, this, &CommandGuard::giveKeysBack);
    }

    // The toolkit can be left counting no window of the program active
    // while the X server gives the keys to one of them: it heard the keys
    // leave that window and not come back (a window manager moving them
    // about as a window over it closed). What is typed reaches the window
    // then, but its mnemonics and shortcuts find no active window, and a
    // key from the queue waits for one. The window the X server gives the
    // keys to is the active one, as it is for the user. Never a window a
    // modal one blocks, never taken from another program (the X server
    // gives it the keys then, not the program).
    void followXFocus()
    {
        if (QGuiApplication::focusWindow() || QApplication::activePopupWidget())
            return;
        QWidget* w = windowWithXFocus();
        if (!w || !w->isVisible() || !w->isEnabled() || !w->windowHandle()->isVisible() || !takesActivation(w))
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w && !modal->isAncestorOf(w))
            return;
        activateAsTheKeysGo(w);
    }
    static constexpr int kFollowXFocusMs = 200;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // A window opens with the typing in its first field; a window
            // that put the focus in a field of its choice keeps it.
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && !w->windowFlags().testFlag(Qt::Popup)
                                                          && w->windowType() != Qt::ToolTip) {
                // A modal window waits for the user: never while a save
                // holds its rows (the modal runner checks its own).
                if ((w->isModal() || w->windowModality() != Qt::NonModal) && !runningModal(w))
                    checkModalOutsideTransaction(w);
                QPointer<QWidget> window(w);
                if (QWidget* over = QApplication::activeWindow(); over && over != w && takesActivation(w))
                    m_openedOver.insert(w, over->isVisible() ? over : behind(over).data());
                handOverXFocusAsItGoes(w);
                QTimer::singleShot(0, w, [window] {
                    if (window && window->isVisible())
                        focusFirstField(window);
                });
            }
            return false;
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && takesActivation(w))
                handBackActivation(w);
            return false;
        case QEvent::Shortcut:
            // A mnemonic, a shortcut or a menu item's key, before it acts.
            return refused(watched) || begin(watched);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (qobject_cast<QAbstractButton*>(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return refused(watched) || begin(watched);
            return false;
        case QEvent::MouseButtonRelease:
            // A menu item runs when the button is let go.
            if (auto* menu = qobject_cast<QMenu*>(watched))
                return refused(watched) || (menu->activeAction() && begin(watched));
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (isMnemonicKey(k) && takesTypedText(watched))
                return mnemonicInABox(static_cast<QWidget*>(watched), k);
            if (auto* menu = qobject_cast<QMenu*>(watched))
                return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && menu->activeAction()
                       && (refused(watched) || begin(watched));
            if (watched != QApplication::focusWidget())
                return false;
            bellOnACharacterAMessageRefuses(static_cast<QWidget*>(watched), k);
            // A message's or question's button answered by its letter is
            // clicked a moment after the key: the keys after it wait until
            // its click has been carried out, as they wait behind Space.
            if (QAbstractButton* button = buttonOfItsLetter(static_cast<QWidget*>(watched)->window(), k))
                return begin(button);
            if (!isCommandKey(k))
                return givesCommand(k, static_cast<QWidget*>(watched)) && begin(watched);
            // Enter in a date box presses the window's default button; a
            // function key may be the window's command.
            if (auto* box = qobject_cast<QDateTimeEdit*>(watched))
                return refuseTypedDates(box->window()) || begin(watched);
            QWidget* editor = nullptr;
            QAbstractItemView* view = editingView(&editor);
            if (!view)
                return begin(watched);
            if (auto* grid = qobject_cast<EntryGrid*>(view); grid && grid->handlesKeyInEditor(k->key()))
                return begin(watched);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // An incomplete text: the editor's own handling keeps the user in it.
                if (acceptable(editor))
                    commitFocusedEditor();
                return begin(watched);
            }
            return refused(watched) || begin(watched);
        }
        default:
            return false;
        }
    }

private:
    // Alt and a letter (not AltGr, which types a character of its own).
    static bool isMnemonicKey(const QKeyEvent* k)
    {
        const Qt::KeyboardModifiers held = k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        return held == Qt::AltModifier && !k->text().isEmpty() && k->text().at(0).isPrint();
    }

    // A character typed into a message or question that none of its
    // buttons takes sounds the bell, as a box refusing a key does: the keys
    // typed after the key that brought it up are its, and the clerk hears
    // that they went nowhere.
    static void bellOnACharacterAMessageRefuses(const QWidget* to, const QKeyEvent* k)
    {
        if (isMessageCharacter(to->window(), k) && !buttonOfItsLetter(to->window(), k))
            QApplication::beep();
    }

    // A character typed into a message or question window (no Ctrl, Alt or
    // Meta; Space presses the focused button instead).
    static bool isMessageCharacter(const QWidget* window, const QKeyEvent* k)
    {
        return isMessageWindow(window) && !k->text().isEmpty() && k->text().at(0).isPrint() && k->key() != Qt::Key_Space
               && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    // The button of a message or question whose letter the key is (No for
    // n): the message box clicks it.
    static QAbstractButton* buttonOfItsLetter(QWidget* window, const QKeyEvent* k)
    {
        if (!isMessageCharacter(window, k))
            return nullptr;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->shortcut().isEmpty() && b->shortcut()[0].key() == k->key())
                return b;
        return nullptr;
    }

    static bool takesTypedText(const QObject* o)
    {
        return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o)
               || qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o);
    }

    // A mnemonic that no command took reached a box: it never types its
    // letter there. It reaches one when its window is not the active one
    // yet (the window over it has just closed and the keys are on their way
    // back to it) or when its button is disabled. In the first case the
    // window takes the activation now and the key is given again, acting as
    // its mnemonic; else it does nothing.
    bool mnemonicInABox(QWidget* box, const QKeyEvent* k)
    {
        QWidget* window = box->window();
        const QWidget* modal = QApplication::activeModalWidget();
        if (m_regiving || QApplication::activeWindow() == window || !window->isVisible() || !window->isEnabled()
            || (modal && modal != window)) {
            // Refused in words only when a control of the window carries the
            // key and cannot act now (disabled, hidden): the keys after it
            // were meant to follow its command. A key no control carries
            // does nothing, as typed live, and the keys after it go on.
            if (!m_regiving && givingQueuedInput() && carriedInWindow(window, k))
                notCarriedOut(QStringLiteral("The key %1 was not carried out: its command is not available now.")
                                  .arg(QKeySequence(k->keyCombination()).toString(QKeySequence::NativeText)));
            return true;
        }
        activateAsTheKeysGo(window);
        if (QApplication::activeWindow() != window)
            return true;
        QPointer<QWidget> to(box->isVisible() && box->isEnabled() ? box : window->focusWidget());
        if (!to)
            return true;
        m_regiving = true;
        QKeyEvent again(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(to, &again);
        m_regiving = false;
        return true;
    }
    bool m_regiving = false;

    // Whether a control of the window carries the key as its mnemonic or
    // shortcut, able to act now or not.
    static bool carriedInWindow(const QWidget* window, const QKeyEvent* k)
    {
        const QKeySequence key(k->keyCombination());
        const auto mnemonicOf = [&key](const QString& text) { return !text.isEmpty() && QKeySequence::mnemonic(text) == key; };
        const auto inActions = [&key, &mnemonicOf](const QList<QAction*>& actions, bool byText) {
            return std::any_of(actions.cbegin(), actions.cend(),
                               [&](const QAction* a) { return a->shortcuts().contains(key) || (byText && mnemonicOf(a->text())); });
        };
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window)
                continue;
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
                if (b->shortcut() == key || mnemonicOf(b->text()))
                    return true;
            } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
                if (l->buddy() && mnemonicOf(l->text()))
                    return true;
            } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
                if (mnemonicOf(g->title()))
                    return true;
            } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i)
                    if (mnemonicOf(t->tabText(i)))
                        return true;
            }
            if (inActions(w->actions(), qobject_cast<const QMenuBar*>(w) != nullptr))
                return true;
        }
        const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>();
        return inActions(window->actions(), false) || std::any_of(shortcuts.cbegin(), shortcuts.cend(), [&key](const QShortcut* s) {
                   return s->keys().contains(key);
               });
    }

    // A window that has the keys gives the X input focus to the window
    // behind it as it starts to go, before the X server takes it from the
    // screen: a window the X server takes away with the keys leaves them to
    // no window of the program (or the window manager's frame), and what is
    // typed in that moment is lost, never read (F6 typed just after the
    // click on a question's Yes that closes the question and its window).
    // Closed or hidden alike (a dialog's Yes hides it), once per window.
    void handOverXFocusAsItGoes(QWidget* w)
    {
        QWindow* handle = w->windowHandle();
        if (!handle || !takesActivation(w) || handle->property("labHandsOverXFocus").toBool())
            return;
        handle->setProperty("labHandsOverXFocus", true);
        QPointer<QWidget> window(w);
        connect(handle, &QWindow::visibleChanged, this, [this, window](bool visible) {
            // The X server's word first: a window over it that went a moment
            // before handed it the X focus before the toolkit heard of it.
            if (visible || !window || !takesActivation(window) || !(hasXFocus(window) || holdsKeys(window)))
                return;
            if (QWidget* back = behind(window))
                giveXFocus(back);
        });
    }

    // The windows that are activated when shown: not a pop-up, a tool tip
    // or a window that never takes the focus (the wait box).
    static bool takesActivation(const QWidget* w)
    {
        return w->isWindow() && !w->windowFlags().testFlag(Qt::Popup) && w->windowType() != Qt::ToolTip
               && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && !w->testAttribute(Qt::WA_ShowWithoutActivating);
    }

    // A window that closes gives the activation back to the window it was
    // opened over (else its parent's). A window manager does that itself;
    // without one (a bare X server, a kiosk session) nothing would be
    // active once the window is gone, the X input focus would be left on
    // the screen's root, and the keys of the window behind, its shortcuts
    // and mnemonics, would do nothing until it is clicked.
    void handBackActivation(QWidget* closing)
    {
        QPointer<QWidget> back = behind(closing);
        // The windows opened over this one now stand over the one behind it
        // (a check that closed just before the window it let open).
        for (auto it = m_openedOver.begin(); it != m_openedOver.end(); ++it)
            if (it.value() == closing)
                it.value() = back;
        m_openedOver.remove(closing);
        // Only the window that had the keys hands them on: the one that has
        // them, or the last that had them while no window of the program
        // has them now, or the one they were being handed back to (closed
        // by the window that closed just before it). A window hidden while
        // another is in use (or another program) takes nothing from it.
        // The keys go back only if the program had them when the close
        // began: the closing window has them, or they were on their way back
        // to it, or it was the last to have them and they have fallen to no
        // program since (a window manager's fallback). Never when another
        // program the user turned to has them.
        const bool handingBackToIt = m_handingBack && m_back == closing;
        const bool fellToNoProgram = m_lastHolder == closing && !keysInUse(closing) && !keysWithAnotherProgram();
        if ((!holdsKeys(closing) && !handingBackToIt && !fellToNoProgram) || keysWithAnotherProgram())
            return;
        m_back = back;
        m_gone = closing;
        m_handingBack = true;
        m_handBackAsked.invalidate();
        // The X input focus goes to the window behind at once (a window
        // hidden without closing gave it nothing before it went); its
        // activation follows.
        if (QWidget* target = handBackTarget())
            giveXFocus(target);
        QTimer::singleShot(0, this, &CommandGuard::giveKeysBack);
    }

    // The window the keys go back to when this one closes: the one it was
    // opened over, else its parent's, else the last window of the program
    // still there (the main window).
    QPointer<QWidget> behind(QWidget* closing) const
    {
        QPointer<QWidget> back = m_openedOver.value(closing);
        if (usable(back, closing))
            return back;
        if (closing && closing->parentWidget() && usable(closing->parentWidget()->window(), closing))
            return closing->parentWidget()->window();
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (usable(*it, closing) && takesActivation(*it))
                return *it;
        return nullptr;
    }

    static bool usable(const QWidget* w, const QWidget* closing)
    {
        return w && w != closing && w->isVisible() && w->isEnabled() && !w->windowFlags().testFlag(Qt::Popup);
    }

    // The toolkit hears of a turn to another program only once the windows'
    // thread reads it: a window that closes itself while that thread was
    // busy still looks active then. The X server is asked too, so that keys
    // it already gives another program are never taken back from it.
    static bool holdsKeys(const QWidget* w)
    {
        return (QApplication::activeWindow() == w || (w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle()))
               && !keysWithAnotherProgram();
    }

    // Whether a window of the program other than this one has the keys.
    static bool keysInUse(const QWidget* closing)
    {
        const QWidget* active = QApplication::activeWindow();
        return active && active != closing && active->isVisible();
    }

    void giveKeysBack()
    {
        if (!m_handingBack)
            return;
        // The user turned to another program meanwhile: its keys stay.
        if (keysInUse(m_gone) || keysWithAnotherProgram()) {
            m_handingBack = false;
            return;
        }
        QWidget* target = handBackTarget();
        if (!target) {
            m_handingBack = false;
            return;
        }
        // Without a window manager this sets the X input focus itself; the
        // hand-back lasts until a window of the program has it. A window
        // manager that let the keys fall to no window may not pass on the
        // activation at once: the X input focus goes there too.
        if (keysWithNoProgram())
            giveXFocus(target);
        target->activateWindow();
        // A window manager busy with the close may pass the activation over
        // and leave the keys with no window: asked again until a window of
        // the program has them (then the hand-back ends), a few seconds at most.
        if (!m_handBackAsked.isValid())
            m_handBackAsked.start();
        if (m_handBackAsked.elapsed() < kWindowManagerLagMs)
            QTimer::singleShot(100, this, &CommandGuard::giveKeysBack);
    }

    // The window the keys go back to: a modal window still open first (the
    // windows behind it cannot be used), else the one the closed window
    // stood over.
    QWidget* handBackTarget() const
    {
        QWidget* target = QApplication::activeModalWidget();
        if (!usable(target, m_gone))
            target = usable(m_back, m_gone) ? m_back.data() : nullptr;
        if (!target)
            target = behind(m_gone).data();
        return target;
    }

public:
    // The window that takes the keys once the one they were typed in has
    // gone: the one they are being handed back to, else the last that had
    // them, else the one behind it.
    QWidget* nextHolder() const
    {
        if (m_handingBack)
            if (QWidget* target = handBackTarget())
                return target;
        if (usable(m_lastHolder, nullptr) && takesActivation(m_lastHolder))
            return m_lastHolder;
        return behind(m_lastHolder).data();
    }

private:
    QHash<const QWidget*, QPointer<QWidget>> m_openedOver;
    QPointer<QWidget> m_back;
    QPointer<QWidget> m_gone;
    QPointer<QWidget> m_lastHolder;  // the window that last had the keys
    bool m_handingBack = false;
    // Since the keys handed back arrived; how long a window manager may
    // still take them away as it hears of the close.
    QElapsedTimer m_handedBack;
    QElapsedTimer m_handBackAsked;  // since the hand-back was first asked of the window manager
    static constexpr int kWindowManagerLagMs = 3000;

    // The window a command acts in: a button's own, a menu's the window it
    // drops from, else the one with the focus. None for a pop-up that is part
    // of a box (a calendar's month buttons).
    static QWidget* commandWindow(QObject* watched)
    {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QWidget* window = w->window();
            while (window->windowFlags().testFlag(Qt::Popup)) {
                if (!qobject_cast<QMenu*>(window) || !window->parentWidget())
                    return nullptr;
                window = window->parentWidget()->window();
            }
            return window;
        }
        if (QWidget* focus = QApplication::focusWidget())
            return focus->window();
        return QApplication::activeWindow();
    }

    // The command starts: what the user gives until it has answered waits
    // in the queue for after it. False: the event that gives it goes on.
    static bool begin(QObject* watched)
    {
        beginCommand(watched);
        return false;
    }

    static bool refused(QObject* watched)
    {
        if (!commitFocusedEditor()) {
            QApplication::beep();
            return true;
        }
        // A date typed that the calendar does not hold (never in the way
        // of a Cancel or an Exit).
        return refuseTypedDates(commandWindow(watched), watched);
    }
};

} // namespace

bool isField(const QWidget* w)
{
    if (!w)
        return false;
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly() || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget());
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w)
           || qobject_cast<const QRadioButton*>(w);
}

void focusFirstField(QWidget* window)
{
    QWidget* current = window->focusWidget();
    if (isField(current) || (current && current->parentWidget() && isField(current->parentWidget())))
        return;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !isField(w))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool commitFocusedEditor()
{
    QWidget* editor = nullptr;
    QAbstractItemView* view = editingView(&editor);
    if (!view)
        return true;
    if (!acceptable(editor))
        return false;
    // Through the view that owns the editor: a delegate shared by several
    // views would offer the editor to each of them, and the others refuse it.
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    return true;
}

namespace {
CommandGuard* guard = nullptr;
} // namespace

QWidget* windowTakingKeysNext()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return guard ? guard->nextHolder() : nullptr;
}

void commitEditsBeforeCommands(QApplication* app)
{
    if (guard)
        return;
    guard = new CommandGuard(app);
    seeInputFirst(guard);
    QObject::connect(app, &QGuiApplication::focusWindowChanged, guard, [](QWindow* now) { guard->focusWindowChanged(now); });
}

bool givesCommand(const QKeyEvent* k, const QWidget* to)
{
    const int key = k->key();
    if (key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35))
        return true;
    if (qobject_cast<const QAbstractButton*>(to) && !isField(to)  // a push button, not a check box
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select))
        return true;
    return (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && isCommandChord(k);
}

bool isCommandChord(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    for (QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                              QKeySequence::Redo, QKeySequence::SelectAll})
        if (e->matches(editing))
            return false;
    return true;
}

} // namespace lab::ui
