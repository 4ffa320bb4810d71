#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
namespace Data {
class TableCursor;
}

// The read-only strip over the anamnesis windows: "Paciente:", "Idade:", "Telefones:", "Prontuário:" of the
// current patient row, and the button "Esc-Fechar".
class PatientHeader : public QWidget
{
    Q_OBJECT
public:
    PatientHeader(Data::TableCursor *patient, QWidget *parent);

    QPushButton *closeButton() const { return m_btFechar; }
    // Shows the patient's fields; the age only when asked (it stays empty when the row could not be taken).
    void fill(bool withAge);

private:
    QPointer<Data::TableCursor> m_patient;
    QLineEdit *m_paciente = nullptr;
    QLineEdit *m_idade = nullptr;
    QLineEdit *m_telefones = nullptr;
    QLineEdit *m_prontuario = nullptr;
    QPushButton *m_btFechar = nullptr;
};
