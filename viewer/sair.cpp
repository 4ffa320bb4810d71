/*
 * Builds the exit confirmation: a question icon and text above Sim, which accepts, and Não, which
 * rejects. Esc also rejects it, as with any QDialog, and the fixed size constraint holds the
 * dialog at the size its contents need.
 */
#include "viewer/sair.h"

#include "kit/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Kit;

TFinalizar::TFinalizar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Finalizar"));
    setWindowTitle(QStringLiteral("Confirmação"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(48, 48));
    picture->setAccessibleName(QStringLiteral("Pergunta"));
    auto *text = new QLabel(QStringLiteral("Deseja sair do sistema?"), this);
    text->setObjectName(QStringLiteral("Label1"));

    auto *sim = new QPushButton(QStringLiteral("Sim"), this);
    sim->setObjectName(QStringLiteral("btSim"));
    // Sim never becomes the default, even when focused, so Enter answers with Não.
    sim->setAutoDefault(false);
    auto *nao = new QPushButton(QStringLiteral("Não"), this);
    nao->setObjectName(QStringLiteral("btNao"));
    nao->setDefault(true);
    connect(sim, &QPushButton::clicked, this, &QDialog::accept);
    connect(nao, &QPushButton::clicked, this, &QDialog::reject);

    auto *question = new QHBoxLayout;
    question->addWidget(picture);
    question->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sim);
    buttons->addWidget(nao);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus starts on Não, so Space or Enter pressed at once answers no.
    nao->setFocus();
    Accessibility::nameControls(this);
}
