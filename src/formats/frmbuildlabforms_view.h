#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace lab {

// A picture of a sample result sheet, chosen by number, under a title.
// Nothing in the program opens it yet. The pictures are first pages of
// sample sheets rendered by our own report runtime, kept in the program's
// resources (formats::samplePictures() says which sheet each number shows).
class frmBuildLabForms_View : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildLabForms_View(QWidget* parent = nullptr);

    // Set by the opener before the window shows.
    void setTitle(const QString& title) { m_title = title; }
    void setCode(qint16 code) { m_code = code; }

    QLabel* lblHeader = nullptr;  // "lblHeader_0"
    QLabel* imgFormat = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_title;
    qint16 m_code = 0;
    bool m_loaded = false;
};

} // namespace lab
