#include "forms/BloqueiaTabela.h"

#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

using namespace Kit;
using namespace Data;

namespace Forms {

namespace {

constexpr int FirstPauseMs = 10;
constexpr int LongestPauseMs = 200;

// Waits between two tries without spinning the processor. The window keeps painting and its timers
// keep running, but user input waits, so nothing can start a second save meanwhile.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString pergunta(const TableCursor &tabela)
{
    const QString nome = tabela.tableName().section(QLatin1Char('.'), 0, 0).toUpper();
    return QStringLiteral("O arquivo \"") + nome
           + QStringLiteral("\" está sendo usado por outro usuário da rede.\rDeseja continuar tentando acessar este arquivo ?");
}

// Tries to lock until it holds the lock or `continuar` (asked after each refusal by a held lock)
// says to give up.
bool tentaBloquear(TableCursor &tabela, const std::function<bool()> &continuar)
{
    // A closed table can never be locked: trying forever would hang the window.
    if (!tabela.isOpen())
        return false;
    int espera = FirstPauseMs;
    for (;;) {
        if (tabela.lockTable())
            return true;
        // Only a lock that someone else holds goes away by waiting; a lost connection or a lock file
        // that cannot be used never does, and the caller tells lastError() to the user.
        if (tabela.lastError().kind != DataError::Kind::Locked || !continuar())
            return false;
        pause(espera);
        espera = qMin(espera * 2, LongestPauseMs);
    }
}

} // namespace

bool BloqueiaTabela(TableCursor &tabela, int tentativas)
{
    int contador = 0;
    return tentaBloquear(tabela, [&] {
        if (tentativas > 0 && contador > tentativas) {
            if (Confirma(pergunta(tabela), QApplication::activeWindow()) != QMessageBox::Yes)
                return false;
            contador = 0;
        }
        ++contador;
        return true;
    });
}

bool BloqueiaTabela(TableCursor &tabela, std::chrono::milliseconds prazo)
{
    QElapsedTimer esperado;
    esperado.start();
    return tentaBloquear(tabela, [&] { return esperado.elapsed() < prazo.count(); });
}

} // namespace Forms
