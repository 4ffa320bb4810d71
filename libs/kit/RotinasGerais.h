#pragma once

#include <QDate>
#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace Kit {

// Message boxes. Callers act only on Yes; closing a box any other way counts as No.
void Mensagem(const QString &texto, QWidget *dono = nullptr);
QMessageBox::StandardButton Confirma(const QString &pergunta, QWidget *dono = nullptr);
QMessageBox::StandardButton ConfirmaExclusao(QWidget *dono = nullptr);
// The platform's error box for engine and conversion errors: the error's own text.
void MostraErro(const QString &texto, QWidget *dono = nullptr);

// Dates and ages. "Today" comes from Clock; an invalid date gives an empty text.
bool AnoBissexto(int ano);
int DiasDoMes(int ano, int mes);
QString DataExtenso(const QDate &data);
QString IdadeExtenso(const QDate &nascimento);
// Parses dd/mm/yyyy; on failure shows "Data Inválida!" and answers false.
bool ValidaData(const QString &texto, QWidget *dono = nullptr);
// The program's one date format.
inline constexpr auto FormatoData = "dd/MM/yyyy";

// Texts.
QString RemoveCaractere(const QString &texto, QChar caractere);
QString RetiraAcentos(const QString &texto);
QString NomeProprio(const QString &texto);
QString VersaoPrograma();
// Formats four version numbers as VersaoPrograma does (kept apart so it can be tested).
QString FormataVersao(int maior, int menor, int revisao, int compilacao);

// Opens a URL or file with the desktop's default handler; reports a failure itself.
void AcessarURL(QWidget *dono, const QString &endereco);
// What AcessarURL opens with: the desktop's handler unless replaced (tests, so no browser starts).
// Answers whether the address was handed to a handler.
using AbridorURL = std::function<bool(const QUrl &)>;
// Installs an opener and returns the one it replaces; an empty one brings back the desktop's.
AbridorURL DefineAbridorURL(AbridorURL abridor);

} // namespace Kit
