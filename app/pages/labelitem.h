#ifndef LABELITEM_H
#define LABELITEM_H

#include "paramdb/paramtypes.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class BinarySelector;
class PageHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class LabelItem;
}

// One row of a settings page: the parameter's display name, an editor for its value (a line edit
// with the range below it, an option box or a bit-field button), the unit and the access level
// the parameter needs. It shows the value cache's text, marks a value that differs from the saved
// one in orange, a value on its way to the relay in italics and one not refreshed while the relay does
// not answer in grey, writes edits through the cache, and ignores refreshes while the user types and
// for a short time after each write, so that the periodic refresh does not overwrite the input.
class LabelItem : public QWidget
{
    Q_OBJECT

public:
    // The pauses of the edit paths; tests shorten them.
    struct Timings
    {
        int writePauseMs = 1000; // after a line-edit or bit-field write
        int optionPauseMs = 2000; // after the latest option change
        int optionLiveMs = 750; // quick option changes: the last is written after this, live
        int optionOfflineMs = 50; // and offline
    };
    static void setTimings(const Timings &timings);
    static const Timings &timings();

    explicit LabelItem(QWidget *parent = nullptr);
    ~LabelItem() override;

    void setMainWindow(PageHost *host);
    PageHost *mainWindow() const { return m_host; }
    void setDescriptor(const db_param_desc_t *desc);
    const db_param_desc_t *descriptor() const { return m_desc; }
    void setSavedValue(const QString &value);
    QString savedValue() const { return m_savedValue; }
    void buildEditor(const db_param_desc_t *desc, const QString &value, bool showLabel);
    void setValue(const QString &value);
    void setReadOnly(bool readOnly);
    void setSelectorReadOnly(bool readOnly);
    // A parameter the relay does not let be written: its bit selector only shows, any other
    // editor is read-only.
    void setReadOnlyUnlessWritable();

    void setAttributeText(const QString &text);
    QString attributeText() const;
    QString lineEditText() const;
    void setIndexTag(int tag) { m_indexTag = tag; }
    int indexTag() const { return m_indexTag; }
    int access() const;
    QString editorKind() const { return m_editorKind; }
    bool selfHidden() const { return m_selfHidden; }
    QString format() const { return m_format; }
    QStringList bitTexts() const { return m_bitTexts; }

    QWidget *editor() const { return m_editor; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QComboBox *comboBox() const;
    QPushButton *bitButton() const;
    QLabel *rangeLabel() const { return m_rangeLabel; }
    QLabel *uacLabel() const { return m_uacLabel; }
    BinarySelector *selector() const { return m_selector; }

    // A short note under the editor about the last edit: a number pulled back to its limit, a text
    // that could not be written. The next typing takes it away.
    void showNotice(const QString &text);
    void clearNotice();
    QString noticeText() const;
    // What is wrong with the value held for the parameter, empty when it is a value the parameter can hold.
    QString storedValueProblem() const { return m_storedProblem; }
    QLabel *noticeLabel() const { return m_noticeLabel; }

    // The marks of the link on the value: being sent to the relay (italic, "Sending to the
    // relay…" under the mouse) and not refreshed while the relay does not answer (grey, "Not
    // refreshed since …").
    bool isSendingMarked() const;
    bool isStaleMarked() const;

    bool isUnsaved() const { return m_unsaved; }
    bool isWritePaused() const { return m_writePaused; }
    bool areUpdatesEnabled() const { return m_updatesEnabled; }
    bool isComboPending() const { return m_comboPending; }
    const QList<int> &pendingKeys() const { return m_pendingKeys; }
    QTimer *comboWriteTimer() const { return m_comboWriteTimer; }
    QTimer *pauseTimer() { return &m_pauseTimer; }

    // The value text a row shows for the parameter: the lowest bit of a signal, numbers on the
    // step grid, hexadecimal, durations and dates in their shown form. The printed value of a row.
    static QString shownValue(const db_param_desc_t &desc, const QString &value);
    // Gives the few parameters that always show three decimals that format in the database.
    static void fixFormat(PageHost *host, const db_param_desc_t &desc);
    // The style sheet of a changed editor.
    QString changedStyleSheet() const;

public slots:
    void editValReturn();
    void editValChanged();
    void comboBoxValChanged(int index);
    void comboBoxValChangedUser(int index);
    void enableUpdate();
    void disableUpdate();
    void disableUpdate(int oldP, int newP);
    void buttonBinaryClicked();
    void savedSlot();
    void comboWrite();
    void settingsSlot();
    void updateDisableTimeout();

signals:
    void writeValueRequested(db_param_handle_t idx, const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool liveEdit() const;
    bool isNumericFormat() const;
    bool isShownFormat() const;
    void buildBitButton(const QStringList &texts, const QString &value);
    void buildOptionBox(const QString &value);
    void buildLineEdit(const QString &value);
    void buildUnitAndLevel();
    // The option text of a key; empty when the list has no such key.
    QString optionText(int key) const;
    // The key of the first option with this text, 0 when there is none.
    int optionKey(const QString &text) const;
    int currentOptionKey() const;
    void mark();
    void unmark();
    void markIf(bool changed);
    // Marks the row when the open file's value of its parameter is changed and not saved (offline).
    void markIfCacheChanged();
    // Shows on the editor whether its value is being sent, and whether it is old (DatabaseClient).
    void markLink();
    void styleLineEdit();
    void writeValue(const QString &value);
    void pauseWrites(int ms);
    // Says on the row whether the value held for its parameter is one the parameter can hold; true
    // when it is not (the row then shows it as held, unsnapped).
    bool markStoredValue(const QString &value);
    // The option box's item for a held key that its list does not offer.
    void showUnknownOption(QComboBox *box, const QString &value);
    void setUpNoteLabel(QLabel *label);
    // Puts a text into the line edit; a held value that is no valid one goes in unchanged.
    void showText(const QString &text);
    // A typed entry that is not taken: the note says why, and the field shows the value that stands.
    void refuseEntry(const QString &problem);
    // Leaving the line edit takes what was typed, as Return does.
    void editingFinished();
    // The line edit shows the value that stands again, what was typed given up (Escape).
    void putBack();

    Ui::LabelItem *ui;
    PageHost *m_host = nullptr;
    const db_param_desc_t *m_desc = nullptr;
    int m_indexTag = -1;
    QString m_format;
    QWidget *m_editor = nullptr;
    QString m_editorKind;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QLabel *m_uacLabel = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QLabel *m_invalidLabel = nullptr;
    QString m_storedProblem;
    QString m_unknownOptionText;
    int m_unknownOptionKey = 0;
    // The line edit's text as last taken (shown, refreshed or entered), to tell a typed change on focus-out.
    QString m_takenText;
    QStringList m_bitTexts;
    BinarySelector *m_selector = nullptr;
    QString m_options;
    QString m_savedValue;
    QList<int> m_pendingKeys;
    bool m_updatesEnabled = true;
    bool m_writePaused = false;
    bool m_refreshing = false;
    bool m_unsaved = false;
    bool m_comboPending = false;
    // Return was the last key pressed in the line edit: its refusal is the user's to see.
    bool m_returnKey = false;
    bool m_selfHidden = false;
    bool m_uacOnHover = false;
    QTimer m_pauseTimer;
    QTimer *m_comboWriteTimer = nullptr;
    QMetaObject::Connection m_savedConnection;
    // The announcements the row follows, connected once (a unique connection would search all rows' connections).
    QPointer<QObject> m_settingsEvents;
    QMetaObject::Connection m_settingsConnection;
};

#endif // LABELITEM_H
