#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace lab {

// The workstation's interfaced analyser: lists the analysers of a section
// and stores the chosen one for this user of this workstation.
class frmSelectMachine : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectMachine(QWidget* parent = nullptr);

    QTableWidget* msfgSearch;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Set before the window is shown.
    void setWSectionID(const QString& sectionId) { m_sectionId = sectionId; }
    // True when the window was closed by a confirmed choice.
    bool OK() const { return m_ok; }

    // Lists the section's analysers (the opener's modal show runs it).
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_sectionId;
    bool m_ok = false;
    bool m_listed = false;
};

} // namespace lab
