#include "Unit2.h"

TFormCli::TFormCli(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCli"));
    setWindowTitle(QStringLiteral("Cadastro de pacientes"));
}
