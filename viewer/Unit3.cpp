/*
 * Builds the about box: three centred labels, for the program name, what it opens and "Versão"
 * followed by Version, above an Ok button that is the default and accepts the dialog. The fixed
 * size constraint keeps the dialog at the size its contents need. Accessibility::nameControls runs
 * after every control has been added.
 */
#include "viewer/Unit3.h"

#include "kit/Accessibility.h"
#include "kit/FormLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Kit;

TSobre::TSobre(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Sobre"));
    setWindowTitle(QStringLiteral("Sobre"));

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Layouting::centredLabel(QStringLiteral("ProductName"), QStringLiteral("Lumivo"), 6, this));
    layout->addWidget(Layouting::centredLabel(QStringLiteral("Comments"),
                                              QStringLiteral("Visualizador de Relatórios (*.QRP)"), 0, this));
    layout->addWidget(Layouting::centredLabel(QStringLiteral("Version"),
                                              QStringLiteral("Versão %1").arg(QLatin1String(Version)), 0, this));
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Accessibility::nameControls(this);
}
