#ifndef WIZARDVIEWLOADER_H
#define WIZARDVIEWLOADER_H

#include "wizardparam.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <functional>

class LogicalOperator;
class QGridLayout;
class QWidget;
class QXmlStreamAttributes;
class QXmlStreamReader;
class WizardDiagramItem;
class WizardDiffCharac;
class WizardGroup;
class WizardItem;
class WizardRadioItem;

// Builds a wizard page from an XML view description: its groups of rows and radio choices, the characteristic
// plots and the diagram, each placed in the page grid with its visibility condition. The grammar is the
// transformer wizard's; a window subclasses the loader to wire the widgets to itself (connect*), and a window
// with a grammar of its own reads its elements in startElement and reuses the readers below.
//
// The description is a built-in resource: a fault in it (a missing position, a condition or reference naming a
// parameter the map lacks, a malformed "(OR)") is a fault of the program. It is reported through the fault
// handler, which by default logs it at the fatal level and so ends the program; reading stops at the fault.
class WizardViewLoader
{
public:
    using FaultHandler = std::function<void(const QString &message)>;

    // `view` parents the widgets; `grid` is the page's layout; `params` is the model's map (not owned).
    WizardViewLoader(QWidget *view, QGridLayout *grid, QMap<QString, WizardParam> *params);
    virtual ~WizardViewLoader();
    WizardViewLoader(const WizardViewLoader &) = delete;
    WizardViewLoader &operator=(const WizardViewLoader &) = delete;

    // Reads the description at `path` and builds what it describes. False after a fault (when the fault
    // handler returned), with error() saying what it was.
    bool load(const QString &path);
    QString error() const { return m_error; }

    // The condition of the element the reader stands on (its "visib" attribute); null when it has none or
    // its text holds no comparison, and after a fault.
    QSharedPointer<LogicalOperator> parseVisibility(QXmlStreamReader &xml);

    // Where faults go. Tests put a handler that records the message in place of ending the program; an empty
    // handler restores the default.
    static void setFaultHandler(FaultHandler handler);

protected:
    // One element at the top level of the description. The transformer grammar: group, graph, trafo_diagram;
    // anything else is passed over and reading goes on inside it.
    virtual void startElement(QXmlStreamReader &xml);
    // A malformed description ends the reading; what was built stays.
    virtual void xmlError(QXmlStreamReader &xml);
    // The help text a row's "info" attribute names.
    virtual QString infoPath(const QString &value) const;
    // A group's own attributes beyond the transformer's (a frame, ...); called once the group is made.
    virtual void styleGroup(WizardGroup *group, const QXmlStreamAttributes &attributes);
    // One child element of a group. The transformer grammar: item (a row with at most two nested items) and
    // radio_item; the content of any other child is read as the group's own, so `depth` counts what is open.
    virtual void readGroupChild(QXmlStreamReader &xml, WizardGroup *group, int *depth);

    // How the window wires what the loader builds. `currentCheck`: the group rates its fault currents.
    virtual void connectGroup(WizardGroup *group, bool currentCheck) = 0;
    virtual void connectItem(WizardItem *item) = 0;
    virtual void connectRadio(WizardRadioItem *radio) = 0;
    virtual void connectPlot(WizardDiffCharac *plot) = 0;
    virtual void connectPicture(WizardDiagramItem *picture) = 0;

    // The readers, each called on its start element and leaving the reader on its end tag.
    // A group inside `parent` is put below the parent's rows and takes no position of its own.
    void readGroup(QXmlStreamReader &xml, WizardGroup *parent = nullptr);
    WizardItem *readItem(QXmlStreamReader &xml, bool rowStart, int *open, QString *name = nullptr);
    void readRow(QXmlStreamReader &xml, WizardGroup *group);
    // A row whose items form a chain, each nested in the one before, of any length: the row alone is added as an
    // item, a row with nested items as one line of the group.
    void readChainRow(QXmlStreamReader &xml, WizardGroup *group);
    void readRadio(QXmlStreamReader &xml, WizardGroup *group);
    void readGraph(QXmlStreamReader &xml);
    void readDiagram(QXmlStreamReader &xml);

    // The record of `name`, null when the map has none.
    WizardParam *find(const QString &name) const;
    // The record a reference names; a name the map lacks is a fault ("NO PARAM <name>").
    WizardParam *required(const QString &name);
    // Reports a fault and stops the reading.
    void fault(const QString &message);
    bool failed() const { return m_failed; }

    QWidget *view() const { return m_view; }
    QGridLayout *grid() const { return m_grid; }

private:
    // The element's own text: the characters right after its start tag. `open` tells how many elements stand
    // open after the read (the element itself; 0 when it ended at once; 2 when a child began at once).
    static QString readText(QXmlStreamReader &xml, int *open);
    static void skipOpen(QXmlStreamReader &xml, int open);
    void readNested(QXmlStreamReader &xml, WizardItem *row);
    void readCharacteristic(QXmlStreamReader &xml, WizardParam *parts[7]);

    QWidget *m_view = nullptr;
    QGridLayout *m_grid = nullptr;
    QMap<QString, WizardParam> *m_params = nullptr;
    bool m_failed = false;
    QString m_error;
};

#endif // WIZARDVIEWLOADER_H
