#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Data {
class TableCursor;
}
namespace Forms {
class FieldBinder;
class RadioGroupBinding;
}
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The questionnaire pages of the PRM window: pages 1 to 5 and "Fase Intervenção" bound to PRM001..PRM006,
// and "Informações ao paciente" bound to the header. Controls are named "db" + field, memos by their
// own names (dbCampo6 ...).
namespace PrmPages {

// What the window's key handling needs from the pages it is given.
struct Typing
{
    QList<QWidget *> upperCase;    // letters turn into capitals while typing
    QList<QWidget *> memoCapitals; // the memo capitalisation rule
};

// Page `page` (1..5) of the interview, bound through `binder`.
QWidget *interviewPage(int page, Forms::FieldBinder *binder, Typing &typing);

struct InterventionPage
{
    QWidget *widget = nullptr;
    QPushButton *SpeedButton1 = nullptr; // "&Tipos de PRM"
    QList<Forms::RadioGroupBinding *> radioGroups;
};
InterventionPage interventionPage(Forms::FieldBinder *binder, Typing &typing);

// "Informações ao paciente": one memo on the header's Informacoes.
QWidget *informationPage(Forms::FieldBinder *headerBinder, Typing &typing);

// The ten complaints in front of rows 1 to 10 of page 4.
const QStringList &complaints();

} // namespace PrmPages
