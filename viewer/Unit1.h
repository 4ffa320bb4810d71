#pragma once

#include "reportengine/PreviewWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QTimer;

// The viewer's frame: a menu to open saved reports, each in a preview of its own, and a few tools.
class TPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr auto Caption = "Velmora Tervane - Visualizador de Relatórios";

    // Runs a modal window of the program and returns its result (tests answer them without blocking).
    using DialogRunner = std::function<int(QDialog &dialog)>;

    explicit TPrincipal(QWidget *parent = nullptr);

    // A new preview, maximized and not modal, showing the saved report; nullptr when the loader refuses
    // the file, whose reason is shown instead.
    Reports::PreviewWindow *openReport(const QString &path);
    QList<Reports::PreviewWindow *> previews() const;

    void setFileDialogRunner(Reports::PreviewWindow::FileDialogRunner runner);
    void setDialogRunner(DialogRunner runner);

public Q_SLOTS:
    void Timer1Timer();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createMenu();
    void createStatusBar();
    int runModal(QDialog &dialog);

    void AbrirRelatrio1Click();
    void Calendrio1Click();
    void Calculadora1Click();
    void Sobre1Click();
    void Sair1Click();

    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_painel[3] = {};
    QTimer *m_timer1 = nullptr;
    QList<QPointer<Reports::PreviewWindow>> m_previews;
    Reports::PreviewWindow::FileDialogRunner m_fileDialogRunner;
    DialogRunner m_dialogRunner;
};
