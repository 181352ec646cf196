#ifndef SELECTBLOCK_H
#define SELECTBLOCK_H

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class BlockDialog;
class LabelItem;
class PageHost;
struct BlockInputStruct;
struct DRInputStruct;
struct SelectInputStruct;
struct SelectOutputStruct;
namespace Ui {
class SelectBlock;
}

// The settings-page editor that connects signals to the relay's logic-block inputs, chooses the
// signal of a selectable input or the destination of a selectable output ("#Block script:" and
// "#Matrix script:" of logic.txt), or picks the disturbance recorder's channels (the list at the
// head of drec.cfg). It rewrites the member in the work directory, sets the main window's change
// mark and shows itself in the changed colour until the logic was sent.
class SelectBlock : public QWidget
{
    Q_OBJECT

public:
    enum Kind { BlockInput = 0, SelectInput = 1, SelectOutput = 2, DRInput = 3 };
    Q_ENUM(Kind)

    explicit SelectBlock(QWidget *parent = nullptr);
    ~SelectBlock() override;

    void setMainWindow(PageHost *host);
    void setupBlockInput(std::shared_ptr<BlockInputStruct> record);
    void setupSelectInput(std::shared_ptr<SelectInputStruct> record);
    void setupSelectOutput(std::shared_ptr<SelectOutputStruct> record);
    void setupDRInput(std::shared_ptr<DRInputStruct> record);

    void reload();
    void updateVisibility();
    QString title() const;
    QStringList inputTexts() const;

    Kind kind() const { return m_kind; }
    QString header() const { return m_header; }
    QStringList selection() const { return m_selection; }
    // The lines of the selector's section, read for the asking: no selector keeps a copy of them.
    QStringList sectionLines() const { return readSection(); }
    bool isChanged() const { return m_changed; }
    bool isInitialised() const { return m_initialised; }
    QList<LabelItem *> rows() const { return m_rows; }
    BlockDialog *dialog() const { return m_dialog; }
    Ui::SelectBlock *form() const { return ui; }

    // The style sheet of a selector whose choice is not yet sent.
    static QString changedStyleSheet();

public slots:
    void on_pushButtonEdit_clicked();
    void logicScriptSent();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setup(Kind kind, const QStringList &items);
    QStringList readSection() const;
    void computeSelection();
    void applySelection();
    void rebuildRows();
    // False when the member could not be saved.
    bool writeSection(const QStringList &newLines);
    QString displayText(const QString &name) const;
    QString elementName() const;

    Ui::SelectBlock *ui;
    Kind m_kind = BlockInput;
    std::shared_ptr<BlockInputStruct> m_blockInput;
    std::shared_ptr<SelectInputStruct> m_selectInput;
    std::shared_ptr<SelectOutputStruct> m_selectOutput;
    std::shared_ptr<DRInputStruct> m_drInput;
    PageHost *m_host = nullptr;
    QStringList m_items;
    QString m_name;
    QString m_header;
    QStringList m_selection;
    QList<LabelItem *> m_rows;
    BlockDialog *m_dialog = nullptr;
    bool m_initialised = false;
    bool m_changed = false;
};

#endif // SELECTBLOCK_H
