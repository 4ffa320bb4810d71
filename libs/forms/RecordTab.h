#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QDateEdit;
class QToolBar;
class QToolButton;
class QWidget;
namespace Kit {
class KeyPreview;
}
namespace Data {
struct DataError;
}
namespace Kit {
class RecordButtons;
}
namespace Data {
class TableCursor;
}

namespace Forms {

class FieldBinder;
class RecordNavigator;

// One record page of a window (a tab, or the whole window): a tool bar with the navigator and the buttons
// Incluir, Excluir, Alterar, Gravar, Cancelar and Imprimir (pictures, or captions such as "F8 - Incluir"),
// switched as a whole between browsing and editing, with the window's own buttons after them. It may have a date picker that shows the current row's date, takes a date only while a new row is
// being included and gives it to the row on save, and companion rows (the current row of another cursor)
// that are kept in editing exactly while the page is.
//
// A row that cannot be locked (another workstation holds it) shows the data layer's message and the page
// stays browsing; a save that fails leaves the page editing with what was typed.
class RecordTab : public QObject
{
    Q_OBJECT
public:
    enum Button { Incluir, Excluir, Alterar, Gravar, Cancelar, Imprimir };
    // Object names of the six buttons, in the order of Button.
    using ButtonNames = std::array<QString, 6>;
    // A button shown with a caption; one without a name is left out (a window that does not print).
    struct ButtonSpec
    {
        ButtonSpec() = default;
        ButtonSpec(const QString &name, const QString &caption, const QString &hint)
            : name(name), caption(caption), hint(hint)
        {}
        QString name;
        QString caption;
        QString hint;
    };
    using ButtonSpecs = std::array<ButtonSpec, 6>;

    // The page's own steps; each may be left empty.
    struct Steps
    {
        // The new row is current: fill what it always starts with. False abandons the inclusion.
        std::function<bool()> inserted;
        // The page has just switched to editing (true when including).
        std::function<void(bool including)> editing;
        // Before anything typed is written to the row; false keeps the page editing with what was typed.
        std::function<bool()> check;
        // The typed values are in the row; before the picker's date goes to it and it is posted. False keeps
        // the page editing.
        std::function<bool()> beforePost;
        // After a save or a cancel, with the page browsing again.
        std::function<void()> saved;
        // A new row was stored (called before `saved`).
        std::function<void()> included;
        std::function<void()> cancelled;
        // After "Excluir", whatever the answer.
        std::function<void()> deleted;
        std::function<void()> print;

        // Where a window stores or deletes its rows its own way (a header with its pages, say): each
        // answers whether it succeeded and tells a failure itself.
        std::function<bool()> post;
        std::function<bool()> remove;
        // A failed post told the window's way (a code that exists already); false leaves the usual message.
        std::function<bool(const Data::DataError &error)> postFailed;
        // "Excluir" on an empty list; without it the data layer says why nothing was deleted.
        std::function<void()> emptyDelete;
        // "Alterar" on an empty list; without it a new row is included.
        std::function<void()> emptyEdit;
    };

    // The buttons are created on `owner`'s tool bar; the binder's pending changes are written before a post.
    RecordTab(Data::TableCursor *cursor, FieldBinder *binder, const ButtonNames &names, QWidget *owner);
    // The same with caption buttons: a tool bar of texts, the keys they name written in them; or, given a
    // button row (Layouting::buttonRow), the navigator and the buttons at its end.
    RecordTab(Data::TableCursor *cursor, FieldBinder *binder, const ButtonSpecs &buttons, QWidget *owner,
              QWidget *buttonRow = nullptr);

    Data::TableCursor *cursor() const { return m_cursor; }
    // The tool bar, or the button row the buttons were put in.
    QWidget *toolBar() const { return m_toolBar; }
    RecordNavigator *navigator() const { return m_navigator; }
    // Null for a button the window left out.
    QToolButton *button(Button button) const { return m_buttons.at(button); }
    Kit::RecordButtons *states() const { return m_states; }
    bool isEditing() const;
    // Hints read "Incluir", "Excluir", ... unless a window names its rows in them.
    void setHint(Button button, const QString &hint);
    // The window's own buttons after the six, enabled only while browsing: a caption, or with an empty
    // caption the picture.
    QToolButton *addButton(const QString &name, const QString &caption, const QString &hint,
                           const std::function<void()> &clicked, int picture = -1);
    void addSeparator();
    // The rows in failure messages: with "o produto" a failed save reads "Não foi possível gravar o
    // produto: ..."; without it the data layer's own words are shown.
    void setRowName(const QString &rowName) { m_rowName = rowName; }
    // A row that another workstation holds is told with this text instead of the data layer's words.
    void setRowInUseText(const QString &text) { m_rowInUseText = text; }

    void setSteps(Steps steps) { m_steps = std::move(steps); }
    Steps &steps() { return m_steps; }
    // The picker follows the current row's `dateField`; it is enabled only while including, and its date
    // is the field's value on save (so an altered row keeps its date).
    void setDatePicker(QDateEdit *picker, const QString &dateField);
    QDateEdit *datePicker() const;
    void setFocusAfterInsert(QWidget *widget) { m_insertFocus = widget; }
    void setFocusAfterEdit(QWidget *widget) { m_editFocus = widget; }
    // Another cursor's current row, put into editing with this page's row, posted with it and cancelled with it.
    void addCompanion(Data::TableCursor *row, FieldBinder *binder = nullptr);
    // A function key that clicks the button while it is enabled.
    void bindKey(Kit::KeyPreview *keys, Button button, int key);

    void incluir();
    void excluir();
    void alterar();
    void gravar();
    void cancelar();
    // The window goes: a pending inclusion or alteration is dropped with its companions' changes.
    void abandon();

Q_SIGNALS:
    // A row was posted or deleted: lists and charts over the page's rows read them again.
    void rowsWritten();

private:
    struct Companion
    {
        QPointer<Data::TableCursor> row;
        QPointer<FieldBinder> binder;
    };

    void createToolBar(const QString &name, Qt::ToolButtonStyle style, QWidget *buttonRow);
    bool editRow();
    QToolButton *createButton(const ButtonSpec &spec, int picture);
    void finishButtons();
    bool editCompanions();
    void cancelCompanions();
    void showRowDate();
    void setEditing(bool editing, bool including);
    void focus(QWidget *widget);
    void showError(const QString &text);
    void showFailure(const QString &verb, const QString &text);
    bool postRow();

    QPointer<Data::TableCursor> m_cursor;
    QPointer<FieldBinder> m_binder;
    QWidget *m_owner;
    QWidget *m_toolBar = nullptr;
    RecordNavigator *m_navigator = nullptr;
    std::array<QToolButton *, 6> m_buttons{};
    Kit::RecordButtons *m_states = nullptr;
    Steps m_steps;
    QPointer<QDateEdit> m_picker;
    QString m_dateField;
    QPointer<QWidget> m_insertFocus;
    QPointer<QWidget> m_editFocus;
    QList<Companion> m_companions;
    QString m_rowName;
    QString m_rowInUseText;
};

} // namespace Forms
