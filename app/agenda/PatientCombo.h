#pragma once

#include <QComboBox>

namespace Data {
class Database;
class TableCursor;
}
class PatientListModel;

// A drop-down of every patient in name order that never reads more names than it shows: its list is a
// model over a cursor on Clientes that grows as it is looked at, and typing jumps to the nearest name
// (type-ahead), completing the text when that name starts with what was typed. The chosen item stands for its patient's code,
// so two patients of the same name are told apart.
class PatientCombo : public QComboBox
{
    Q_OBJECT
public:
    PatientCombo(Data::Database &database, QWidget *parent = nullptr);

    Data::TableCursor *patients() const { return m_patients; }

    // Lists the patients (opens the cursor); false with the reason when they cannot be read.
    bool openList(QString *error);
    // Shows one patient's name only, not to be changed.
    void showFixed(const QString &name);

    // The patient chosen: the item picked or typed to, as long as the text is still its name; else the
    // first patient whose name is exactly the text. 0 when there is none.
    qint64 chosenPatient();

private:
    void typed(const QString &text);
    QString nameAt(int row) const;

    Data::TableCursor *m_patients = nullptr;
    PatientListModel *m_model = nullptr;
};
