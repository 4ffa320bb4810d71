/*
 * Builds the about dialog as a fixed-size column of centred labels, the program picture and an Ok
 * button. The version text is filled in each time the dialog is shown, and the dialog is then
 * centred over its owner.
 */
#include "frame/Unit16.h"

#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/RotinasGerais.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Kit;

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    // The dialog deletes itself when closed, so a caller can create it with new and keep no
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sobre"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(QPixmap(QStringLiteral(":/tervane/sobre.png")));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(QStringLiteral("Logotipo"));

    // Left empty here because showEvent writes the version each time the dialog appears.
    m_version = Layouting::centredLabel(QStringLiteral("Version"), QString(), 0, this);

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Layouting::centredLabel(QStringLiteral("ProductName"), QStringLiteral("Velmora"), 6, this));
    layout->addWidget(picture);
    layout->addWidget(Layouting::centredLabel(QStringLiteral("Title"), QStringLiteral("Tervane"), 4, this));
    layout->addWidget(Layouting::centredLabel(QStringLiteral("Comments"), QStringLiteral("Assistência Farmacêutica ao Paciente"),
                               0, this));
    layout->addWidget(m_version);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // SetFixedSize gives the dialog the size its labels and picture need and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Accessibility::nameControls(this);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    m_version->setText(QStringLiteral("Versão: ") + VersaoPrograma());
    QDialog::showEvent(event);
    // Centring comes after QDialog::showEvent so that rect() holds the laid-out size. Without an
    // owner the dialog keeps the position the window system gives it.
    if (const QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}
