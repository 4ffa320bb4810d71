#pragma once

#include <QPointer>
#include <QWidget>

namespace Kit {
class KeyPreview;
}
namespace Data {
class TableCursor;
}
class QLineEdit;

// "Procurar Produtos": a bar code or the start of a description; Enter puts the product window on the
// nearest product and closes.
class TFormProcuraProdutos : public QWidget
{
    Q_OBJECT
public:
    TFormProcuraProdutos(Data::TableCursor *produtos, QWidget *parent);

    // A text that starts with a digit is a bar code; anything else (nothing too) a description. The
    // products take that order and the first one from the text on becomes current.
    static bool procura(Data::TableCursor &produtos, const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void editProcuraEnter();

    QPointer<Data::TableCursor> m_produtos;
    QLineEdit *m_edProcura = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
};
