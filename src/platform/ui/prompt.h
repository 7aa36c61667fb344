#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QObject;
class QWidget;

namespace lab::ui {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

// Every message box and question of the system goes through the current
// prompt service: production shows a QMessageBox; tests install a
// ScriptedPrompts that answers from a script and keeps every prompt shown.
class PromptService {
public:
    virtual ~PromptService() = default;
    virtual Answer prompt(const PromptRequest& request, QWidget* parent) = 0;
};

PromptService& prompts();
// Installs a service and answers the previous one (null restores the default).
std::unique_ptr<PromptService> setPrompts(std::unique_ptr<PromptService> service);

// Makes a message box at least as wide as its title needs, with room for the
// title bar's icon and buttons, so that a long title is never cut: a message
// box sizes itself to its text alone.
void showTitleWhole(QMessageBox* box);

// Short-hands.
void message(const QString& text, const QString& title = QString(), Icon icon = Icon::None, QWidget* parent = nullptr);
// A Yes/No question; true for Yes. defaultNo makes No the default button.
bool ask(const QString& text, const QString& title, bool defaultNo = true, QWidget* parent = nullptr, Icon icon = Icon::Question);
// The title every prompt without one of its own carries.
QString applicationTitle();

// Whether the window is a message or question (a message box, or a window
// with kMessageWindow set true): a character typed into it that none of its
// buttons takes sounds the bell.
inline constexpr char kMessageWindow[] = "labMessageWindow";
bool isMessageWindow(const QWidget* window);

// Whether a message box or question of the program is open (shown and not
// yet answered).
bool promptOpen();
// Runs work now, or once no statement is waited for and no message box or
// question of the program is open (not while the context is gone): the work
// a window's activation starts, which would otherwise read the database, and
// say what went wrong, on top of a message the user has not read yet.
void whenNothingOpen(QObject* context, std::function<void()> work);

// A prompt service for tests: answers from a queue of scripted answers (the
// default button when the queue is empty) and records every prompt.
class ScriptedPrompts : public PromptService {
public:
    Answer prompt(const PromptRequest& request, QWidget* parent) override;

    void answer(Answer a) { m_answers.append(a); }
    // Runs when the next prompt shows, instead of a queued answer.
    void onNext(std::function<Answer(const PromptRequest&)> handler) { m_handlers.append(std::move(handler)); }

    const QList<PromptRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); m_answers.clear(); m_handlers.clear(); }

private:
    QList<PromptRequest> m_shown;
    QList<Answer> m_answers;
    QList<std::function<Answer(const PromptRequest&)>> m_handlers;
};

// Installs a ScriptedPrompts for the life of the object (tests).
class ScopedScriptedPrompts {
public:
    ScopedScriptedPrompts();
    ~ScopedScriptedPrompts();
    ScriptedPrompts* operator->() { return m_scripted; }
    ScriptedPrompts& get() { return *m_scripted; }

private:
    ScriptedPrompts* m_scripted;
    std::unique_ptr<PromptService> m_previous;
};

} // namespace lab::ui
