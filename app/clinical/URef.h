#pragma once

#include <QDialog>
#include <QPointer>

namespace Data {
class TableCursor;
}
namespace Forms {
class FieldBinder;
}

// The patient's reference values of one lipid analyte, kept in the patient row: the desirable limit, the
// tolerable range and the increased limit. One design for the six analytes: TFormRef1 (total cholesterol),
// TFormRef2 (triglycerides), TFormRef3 (HDL), TFormRef4 (VLDL), TFormRef5 (LDL), TFormRef6 (total lipids).
class TFormRef : public QDialog
{
    Q_OBJECT
public:
    // `number` 1 to 6, as the windows' names; `patient` is the current-patient cursor.
    TFormRef(int number, Data::TableCursor *patient, QWidget *parent = nullptr);

    int number() const { return m_number; }
    // Caption of window `number`.
    static QString caption(int number);

private:
    void btGravarClick();
    void btFecharClick();

    int m_number;
    QPointer<Data::TableCursor> m_patient;
    Forms::FieldBinder *m_binder = nullptr;
};
