#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace Kit {

// The two button states of a record window, switched as a whole: while browsing, navigation, include,
// delete, alter and the like are enabled and save and cancel are not; while editing it is the other way
// round. Items are widgets or actions; they take the current state as soon as they are added.
//
//     m_states.addBrowsing({btIncluir, btExcluir, btAlterar});
//     m_states.addEditing({btGravar, btCancelar});
//     m_states.setState(RecordButtons::Editing);
class RecordButtons : public QObject
{
    Q_OBJECT
public:
    enum State { Browsing, Editing };
    Q_ENUM(State)

    explicit RecordButtons(QObject *parent = nullptr);

    // Enabled only while browsing.
    void addBrowsing(const QList<QObject *> &items);
    // Enabled only while editing.
    void addEditing(const QList<QObject *> &items);

    State state() const { return m_state; }
    bool isEditing() const { return m_state == Editing; }
    // Enables and disables every item for the state; the signal comes only when the state changes.
    void setState(State state);

Q_SIGNALS:
    void stateChanged(RecordButtons::State state);

private:
    State m_state = Browsing;
    QList<QPointer<QObject>> m_browsing;
    QList<QPointer<QObject>> m_editing;
};

} // namespace Kit
