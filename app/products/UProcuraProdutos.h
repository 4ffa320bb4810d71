#pragma once

#include <QPointer>
#include <QWidget>

class KeyPreview;
class QLineEdit;
class TableCursor;

// "Procurar Produtos": a bar code or the start of a description; Enter puts the product window on the
// nearest product and closes.
class TFormProcuraProdutos : public QWidget
{
    Q_OBJECT
public:
    TFormProcuraProdutos(TableCursor *produtos, QWidget *parent);

    // A text that starts with a digit is a bar code; anything else (nothing too) a description. The
    // products take that order and the first one from the text on becomes current.
    static bool procura(TableCursor &produtos, const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void editProcuraEnter();

    QPointer<TableCursor> m_produtos;
    QLineEdit *m_edProcura = nullptr;
    KeyPreview *m_keys = nullptr;
};
