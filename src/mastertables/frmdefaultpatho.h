#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lab {

// Records the weekdays on which a doctor is the laboratory's default
// pathologist, and shows the doctor's scanned signature from the Pictures
// folder beside the program.
class frmDefaultPatho : public QDialog {
    Q_OBJECT
public:
    explicit frmDefaultPatho(QWidget* parent = nullptr);

    QLineEdit* txtDoctor = nullptr;
    QLineEdit* txtDoctorID = nullptr;  // hidden
    QListWidget* lstDate = nullptr;
    QLabel* imgPhoto = nullptr;
    QPushButton* cmdAddPicture = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    // The folder that holds Pictures/ (the program's folder; tests set it).
    QString ProgramFolder;

    void Form_Load();
    void txtDoctor_Enter();
    void cmdSave_Click();
    void cmdAddPicture_Click();
    void cmdClose_Click();

    QString picturePath() const { return m_picturePath; }
    // The marks of the weekday list, Sunday first.
    QList<bool> marks() const;
    void setMarked(int index, bool marked);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void LoadSchedule(const QString& doctorCode);
    void showPicture(const QString& file);

    QString m_picturePath;
};

} // namespace lab
