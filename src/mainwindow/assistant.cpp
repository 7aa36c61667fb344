/*
 * Draws a small animated character and plays its requests one after the other. The public calls
 * put steps in m_queue and return; next() takes one step, acts on it and starts m_stepTimer, whose
 * timeout ends the step and calls next() again. A second timer advances m_frame, from which
 * paintEvent works out each movement, while m_animation tells it which pose to draw. The speech
 * balloon is a separate window that has to be placed and deleted along with the character.
 */
#include "mainwindow/assistant.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#ifdef LAB_HAVE_SPEECH
#include <QTextToSpeech>
#endif

namespace lab {

namespace {
constexpr int kWidth = 120;
constexpr int kHeight = 150;
}

AssistantCharacter::AssistantCharacter(const QString& name, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_name(name)
{
    setObjectName(QStringLiteral("Agent1_") + name);
    // Appearing must not take the activation from the main window (that
    // would stop its idle count and re-run its activation).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    // A rounded card of its own, so that the character looks the same with
    // or without a compositing desktop.
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 18, 18);
    // The mask cuts the window itself to the card's outline, so the corners outside it are neither
    // painted nor clickable.
    setMask(QRegion(card.toFillPolygon().toPolygon()));
    setToolTip(name == QLatin1String("Bonzi") ? QStringLiteral("Double-click to open the in-patient requests")
                                              : QStringLiteral("Discharge notices"));
    m_stepTimer = new QTimer(this);
    m_stepTimer->setSingleShot(true);
    // The end of one step: the pose and the balloon are cleared before next() starts the following
    // step, so nothing of the old step shows during the new one.
    connect(m_stepTimer, &QTimer::timeout, this, [this] {
        m_busy = false;
        m_animation.clear();
        if (m_balloon)
            m_balloon->hide();
        next();
    });
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(120);
    connect(m_frameTimer, &QTimer::timeout, this, &AssistantCharacter::animate);

    // A window without a parent, so that it can stand outside the character's fixed 120 by 150
    // frame; the destructor deletes it because no parent will.
    auto* balloon = new QLabel(nullptr, Qt::ToolTip);
    balloon->setObjectName(QStringLiteral("AgentBalloon_") + name);
    balloon->setWordWrap(true);
    balloon->setMaximumWidth(240);
    balloon->setStyleSheet(QStringLiteral("QLabel { background: #fffbe6; color: #222; border: 1px solid #8a7a3a;"
                                          " border-radius: 8px; padding: 6px; font-size: 10pt; }"));
    m_balloon = balloon;
    hide();
}

AssistantCharacter::~AssistantCharacter()
{
    delete m_balloon;
}

void AssistantCharacter::enqueue(const Step& s)
{
    m_requests << (s.text.isEmpty() ? s.kind : s.kind + QLatin1Char(' ') + s.text);
    m_queue.append(s);
    // The step starts from the event loop, not inside the caller. Several requests made in one go
    // each set off a call, but next() returns at once while a step is busy, so they still play in
    // turn.
    if (!m_busy)
        QTimer::singleShot(0, this, &AssistantCharacter::next);
}

void AssistantCharacter::Show() { enqueue({QStringLiteral("Show"), QString(), {}}); }
void AssistantCharacter::Hide() { enqueue({QStringLiteral("Hide"), QString(), {}}); }
void AssistantCharacter::Play(const QString& animation) { enqueue({QStringLiteral("Play"), animation, {}}); }
void AssistantCharacter::Speak(const QString& text) { enqueue({QStringLiteral("Speak"), text, {}}); }
void AssistantCharacter::MoveTo(int x, int y)
{
    enqueue({QStringLiteral("MoveTo"), QStringLiteral("%1,%2").arg(x).arg(y), QPoint(x, y)});
}

void AssistantCharacter::setLeft(int x)
{
    m_requests << QStringLiteral("Left %1").arg(x);
    int y = pos().y();
    // A character still at the top edge is taken as not yet placed and is set near the bottom of
    // the screen: with the available area ending at 1039, y becomes 1039 - 150 - 60 = 829.
    if (y <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        y = screen ? screen->availableGeometry().bottom() - kHeight - 60 : 400;
    }
    move(x, y);
}

void AssistantCharacter::setSoundEffectsOn(bool on)
{
    m_requests << QStringLiteral("SoundEffects %1").arg(on ? 1 : 0);
    m_sound = on;
}

void AssistantCharacter::setIdleOn(bool on)
{
    m_requests << QStringLiteral("Idle %1").arg(on ? 1 : 0);
    m_idle = on;
}

void AssistantCharacter::next()
{
    // m_busy stays set until the step timer fires, so a call in between does nothing. A Hide keeps
    // the duration 0 and gives way at the next turn of the event loop.
    if (m_busy || m_queue.isEmpty())
        return;
    const Step s = m_queue.takeFirst();
    m_busy = true;
    int duration = 0;
    if (s.kind == QLatin1String("Show")) {
        show();
        raise();
        m_frameTimer->start();
        duration = 300;
    } else if (s.kind == QLatin1String("Hide")) {
        hide();
        if (m_balloon)
            m_balloon->hide();
        m_frameTimer->stop();
    } else if (s.kind == QLatin1String("Play")) {
        // The pose names in paintEvent are lower case, so "Greet" has to be lowered here to match.
        // An unknown name still plays for its time, with the stronger bobbing but no waving arm.
        m_animation = s.text.toLower();
        m_frame = 0;
        if (m_sound && (m_animation == QLatin1String("greet") || m_animation == QLatin1String("getattention")))
            QApplication::beep();
        duration = 1200;
    } else if (s.kind == QLatin1String("Speak")) {
        m_animation = QStringLiteral("speak");
        if (auto* label = qobject_cast<QLabel*>(m_balloon)) {
            label->setText(s.text);
            label->adjustSize();
            // While the character is hidden the text is set but no balloon appears.
            if (isVisible()) {
                placeBalloon();
                label->show();
            }
        }
        speakAloud(s.text);
        // A longer text stays up longer: 20 characters give 1500 + 20 * 60 = 2700 ms.
        duration = 1500 + int(s.text.size()) * 60;
    } else if (s.kind == QLatin1String("MoveTo")) {
        move(s.to);
        duration = 200;
    }
    update();
    m_stepTimer->start(duration);
}

void AssistantCharacter::placeBalloon()
{
    if (!m_balloon)
        return;
    // Centred above the character with a gap of 4 pixels, and held at 0 so that it stays inside
    // the left and top edges: a 200 by 40 balloon over a character at (500, 300) goes to (460,
    // 256).
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    m_balloon->move(std::max(0, top.x() - m_balloon->width() / 2), std::max(0, top.y() - m_balloon->height() - 4));
}

void AssistantCharacter::speakAloud(const QString& text)
{
#ifdef LAB_HAVE_SPEECH
    // Only a machine with a voice speaks; offscreen runs (tests) never do.
    if (!m_speechChecked) {
        // Set before the attempt, so a machine without a usable voice is asked once and later
        // texts skip the search.
        m_speechChecked = true;
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && !QTextToSpeech::availableEngines().isEmpty()) {
            auto* speech = new QTextToSpeech(this);
            if (speech->state() != QTextToSpeech::Error && !speech->availableVoices().isEmpty())
                m_speech = speech;
            else
                delete speech;
        }
    }
    if (m_speech)
        m_speech->say(text);
#else
    Q_UNUSED(text);
#endif
}

void AssistantCharacter::animate()
{
    ++m_frame;
    update();
}

void AssistantCharacter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool announcer = m_name == QLatin1String("Bonzi");
    const double t = m_frame / 4.0;
    // At rest the figure sways by 2 pixels; with an animation set it moves by 5 pixels at twice
    // the speed.
    const double bob = (m_animation.isEmpty() ? std::sin(t) * 2 : std::sin(t * 2) * 5);
    QLinearGradient back(0, 0, 0, kHeight);
    back.setColorAt(0, QColor(250, 252, 255));
    back.setColorAt(1, QColor(214, 228, 242));
    p.setPen(QPen(QColor(120, 150, 180), 2));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, kWidth - 2, kHeight - 2), 17, 17);
    p.translate(0, bob);

    // Shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // Taking bob off again cancels the translation, so the shadow stays on the ground while the
    // figure moves.
    p.drawEllipse(QRectF(25, kHeight - 18 - bob, 70, 10));

    if (announcer) {
        // A round-bottomed flask with a cheerful face, bubbling.
        const QColor glass(214, 236, 250);
        const QColor liquid(122, 92, 200);
        p.setPen(QPen(QColor(60, 70, 90), 2));
        p.setBrush(glass);
        QPainterPath flask;
        flask.addRect(QRectF(48, 20, 24, 40));
        flask.addEllipse(QRectF(18, 50, 84, 84));
        p.drawPath(flask.simplified());
        p.setPen(Qt::NoPen);
        p.setBrush(liquid);
        // Qt counts these angles in sixteenths of a degree, and a negative span runs clockwise.
        p.drawChord(QRectF(21, 53, 78, 78), -10 * 16, -160 * 16);
        p.drawRect(QRectF(22, 92, 76, 6));
        // Bubbles rising.
        p.setBrush(QColor(255, 255, 255, 180));
        for (int i = 0; i < 3; ++i) {
            // A bubble climbs the neck by 2 pixels a frame and starts again after 36; the offsets
            // of 13 keep the three apart. At frame 0 they stand at y 60, 47 and 34.
            const double y = 40 - std::fmod(m_frame * 2.0 + i * 13, 36);
            p.drawEllipse(QPointF(55 + i * 6, 20 + y), 3, 3);
        }
        // Rim.
        p.setPen(QPen(QColor(60, 70, 90), 2));
        p.setBrush(glass);
        p.drawRoundedRect(QRectF(44, 14, 32, 8), 3, 3);
    } else {
        // A night-blue figure in a starry pointed hat.
        p.setPen(QPen(QColor(30, 30, 70), 2));
        p.setBrush(QColor(70, 90, 170));
        p.drawRoundedRect(QRectF(28, 60, 64, 76), 28, 28);
        p.setBrush(QColor(250, 224, 196));
        p.drawEllipse(QRectF(36, 44, 48, 44));
        QPolygonF hat{QPointF(30, 52), QPointF(90, 52), QPointF(64 + std::sin(t) * 4, 4)};
        p.setBrush(QColor(48, 40, 120));
        p.drawPolygon(hat);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 80));
        p.drawEllipse(QPointF(58, 30), 3, 3);
        p.drawEllipse(QPointF(70, 42), 2, 2);
        p.setBrush(Qt::white);
        p.drawChord(QRectF(40, 66, 40, 30), 180 * 16, 180 * 16);  // beard
    }

    // Face: eyes blink now and then, the mouth opens while speaking.
    const double faceY = announcer ? 88 : 64;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, faceY), 8, 8);
    p.drawEllipse(QPointF(72, faceY), 8, 8);
    p.setBrush(QColor(30, 30, 40));
    // True for one frame in 40, which at 120 ms a frame is a blink about every 4.8 seconds.
    const bool blink = (m_frame % 40) == 0;
    if (blink) {
        p.drawRect(QRectF(41, faceY - 1, 14, 2));
        p.drawRect(QRectF(65, faceY - 1, 14, 2));
    } else {
        p.drawEllipse(QPointF(49, faceY + 1), 3.5, 3.5);
        p.drawEllipse(QPointF(73, faceY + 1), 3.5, 3.5);
    }
    p.setPen(QPen(QColor(30, 30, 40), 2));
    p.setBrush(QColor(200, 60, 70));
    const double mouthY = faceY + 14;
    if (m_animation == QLatin1String("speak") && (m_frame % 2) == 0)
        p.drawEllipse(QRectF(52, mouthY - 2, 16, 10));
    else
        p.drawArc(QRectF(50, mouthY - 8, 20, 12), 200 * 16, 140 * 16);

    // A waving arm for greetings and announcements.
    if (m_animation == QLatin1String("greet") || m_animation == QLatin1String("announce") || m_animation == QLatin1String("wave")
        || m_animation == QLatin1String("getattention") || m_animation == QLatin1String("domagic")) {
        const double a = std::sin(m_frame * 0.9) * 0.5;
        p.setPen(QPen(announcer ? QColor(60, 70, 90) : QColor(30, 30, 70), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(96, 96), QPointF(96 + 20 * std::cos(-1.0 + a), 96 + 20 * std::sin(-1.0 + a)));
        if (m_animation == QLatin1String("domagic")) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 230, 90));
            p.drawEllipse(QPointF(112, 70 + std::sin(m_frame) * 4), 4, 4);
        }
    }
}

void AssistantCharacter::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked(m_name);
}

void AssistantCharacter::mousePressEvent(QMouseEvent* e)
{
    // Keeps the distance from the window's corner to the pointer, so that a drag holds the window
    // where it was gripped instead of jumping its corner to the pointer.
    m_dragFrom = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void AssistantCharacter::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        move(e->globalPosition().toPoint() - m_dragFrom);
        placeBalloon();
    }
}

} // namespace lab
