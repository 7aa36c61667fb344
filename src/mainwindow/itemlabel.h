#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace lab {

// A label that answers clicks and pointer moves (the menu panel's items).
class ItemLabel : public QLabel {
    Q_OBJECT
public:
    explicit ItemLabel(QWidget* parent = nullptr) : QLabel(parent)
    {
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }

signals:
    void clicked();
    void hovered();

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
};

} // namespace lab
