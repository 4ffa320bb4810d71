#pragma once

#include <QDialog>
#include <QVariant>

#include <memory>

namespace Data {
class Database;
}
class FramedDocument;
class QButtonGroup;

// "Impressão de relatórios": the pharmacist picks one of the patient's printed forms (authorization,
// care and mode-of-use texts, the three folder covers) and sees it in the print preview.
class TFormSelecaoForm : public QDialog
{
    Q_OBJECT

public:
    TFormSelecaoForm(Data::Database &database, const QVariant &codCliente, QWidget *parent = nullptr);

    static QStringList items();
    // The report of item `index` for the patient, made anew; TipoTexto is the text choice it reads.
    static std::unique_ptr<FramedDocument> create(int index, Data::Database &database, const QVariant &codCliente,
                                                  int *TipoTexto);

    int TipoTexto = 1;       // the text of the medication text report: 1 care, 3 mode of use
    qint16 TotalPaginas = 0; // pages of the last form printed here

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btImprimirClick();

    Data::Database &m_database;
    QVariant m_codCliente;
    QButtonGroup *m_rgFormularios = nullptr;
};
