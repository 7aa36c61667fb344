#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace lab {

// The master file of turnaround times: per exam, the hours and minutes
// within which results are due for out- and in-patients, two optional times
// of day and the active flag.
class frmBuildTAT : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildTAT(QWidget* parent = nullptr);

    QLineEdit* txtExamID = nullptr;
    QPushButton* cmdSearchExam = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtOutHours = nullptr;
    QLineEdit* txtOutMinutes = nullptr;
    QLineEdit* txtInHours = nullptr;
    QLineEdit* txtInMinutes = nullptr;
    QCheckBox* chkIncludeCutOff = nullptr;
    QCheckBox* chkResultCutOff = nullptr;
    QCheckBox* chkStatus = nullptr;
    QTimeEdit* dtCutOff = nullptr;
    QTimeEdit* dtResultCutOff = nullptr;
    QLabel* lblCutOff = nullptr;
    QLabel* lblResultCutOff = nullptr;
    QPushButton* cmdSave = nullptr;
    QToolButton* Image2 = nullptr;

    // The key filter of the hour and minute boxes: the key when its
    // character is allowed (or it is Backspace and editable), else 0.
    static int ValiText(int key, const QString& allowed, bool editable);
    void LookUpExam(const QString& text);
    void cmdSearchExam_Click();
    void chkIncludeCutOff_Click();
    void chkResultCutOff_Click();
    void cmdSave_Click();
    void Image2_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void resetSetting();
    void loadSetting();
};

} // namespace lab
