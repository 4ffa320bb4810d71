#pragma once

#include <QDialog>
#include <QPointer>

namespace Kit {
class KeyPreview;
}
namespace Data {
class TableCursor;
}
namespace Forms {
class RadioGroupBinding;
}
class QPushButton;
class QRadioButton;

// "Trocar status": puts the PRM window's current questionnaire into editing when it is created and
// offers its two statuses; "&Gravar" stores the choice, "&Cancelar" (or Esc) drops it.
class TFormStatus : public QDialog
{
    Q_OBJECT
public:
    static const QString EmAndamento;
    static const QString Finalizado;

    TFormStatus(Data::TableCursor *header, QWidget *parent = nullptr);

    // False when the questionnaire could not be put into editing (the reason was shown).
    bool isEditing() const { return m_editing; }
    int exec() override;

protected:
    void reject() override;

private:
    void btGravarClick();

    QPointer<Data::TableCursor> m_header;
    bool m_editing = false;
    QRadioButton *m_emAndamento = nullptr;
    QRadioButton *m_finalizado = nullptr;
    QPushButton *m_btGravar = nullptr;
    QPushButton *m_btCancelar = nullptr;
    Forms::RadioGroupBinding *m_binding = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
};
