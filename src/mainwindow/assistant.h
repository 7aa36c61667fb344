#pragma once

// The main window's assistant: a small animated character of our own drawing
// that announces pending work in a speech balloon and, where the workstation
// has a voice, aloud. Requests queue and play one after the other; the
// callers never wait for them.

#include <QStringList>
#include <QWidget>

class QTimer;
class QTextToSpeech;

namespace lab {

class AssistantCharacter : public QWidget {
    Q_OBJECT
public:
    // name: "Bonzi" (the request announcer) or "Merlin" (discharge notices).
    explicit AssistantCharacter(const QString& name, QWidget* owner = nullptr);
    ~AssistantCharacter() override;

    QString name() const { return m_name; }

    void Show();
    void Hide();
    void setLeft(int x);
    void setSoundEffectsOn(bool on);
    void Play(const QString& animation);
    void Speak(const QString& text);
    void MoveTo(int x, int y);
    void setIdleOn(bool on);

    // Every request made of the character, in order ("Show", "Play Greet",
    // "Speak text", "Hide", "MoveTo x,y"): what tests look at.
    const QStringList& requests() const { return m_requests; }
    // Requests still waiting to play.
    int pending() const { return int(m_queue.size()); }

signals:
    void doubleClicked(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    struct Step {
        QString kind;  // Show, Hide, Play, Speak, MoveTo
        QString text;
        QPoint to;
    };
    void enqueue(const Step& s);
    void next();
    void animate();
    void placeBalloon();
    void speakAloud(const QString& text);

    QString m_name;
    QList<Step> m_queue;
    QStringList m_requests;
    bool m_busy = false;
    bool m_sound = false;
    bool m_idle = false;
    QString m_animation;
    int m_frame = 0;
    QTimer* m_stepTimer = nullptr;
    QTimer* m_frameTimer = nullptr;
    QWidget* m_balloon = nullptr;
    QTextToSpeech* m_speech = nullptr;
    bool m_speechChecked = false;
    QPoint m_dragFrom;
};

} // namespace lab
