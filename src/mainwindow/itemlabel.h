#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace lab {

// A label that answers clicks and pointer moves (the menu panel's items).
// It takes the focus too, from Tab, the arrow keys or a click, and Enter
// or Space on it acts as a click, so that every item of the panel is
// reached and opened from the keyboard alone.
class ItemLabel : public QLabel {
    Q_OBJECT
public:
    explicit ItemLabel(QWidget* parent = nullptr) : QLabel(parent)
    {
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

signals:
    void clicked();
    void hovered();
    void focused();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
            emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        emit hovered();
        QLabel::mouseMoveEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && !e->isAutoRepeat()
            && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space || e->key() == Qt::Key_Select)) {
            e->accept();
            if (isEnabled())
                emit clicked();
            return;
        }
        QLabel::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLabel::focusInEvent(e);
        emit focused();
    }
};

} // namespace lab
