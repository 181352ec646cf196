#ifndef MIMICEDITORLISTS_H
#define MIMICEDITORLISTS_H

#include <QColor>
#include <QStringList>
#include <QVector>

struct db_param_desc_t;

// What the 450-series mimic editor offers for its parameter choosers: process-wide lists that the main
// window and the editor window fill for the open settings file and the delegates, items and panel read.
// Lists of one family are parallel (entry i of names, texts, units or descriptors is one parameter).
// No locks: only the GUI thread sets and reads them.

// The lists the main window hands to the editor window's constructor, which stores each with its setter
// (storeMimicEditorLists).
struct MimicEditorLists
{
    QStringList conditionNames;
    QStringList conditionTexts;
    QStringList pcsInputNames;
    QStringList pcsInputTexts;
    QStringList controlObjects;
    QStringList stepInputNames;
    QStringList stepInputTexts;
    QStringList writeObjectNames;
    QStringList writeObjectTexts;
    QVector<const db_param_desc_t *> conditionDescriptors;
};

void setMimicMeasurementNames(const QStringList &names);
QStringList mimicMeasurementNames();
void setMimicMeasurementTexts(const QStringList &texts);
QStringList mimicMeasurementTexts();
void setMimicMeasurementUnits(const QStringList &units);
QStringList mimicMeasurementUnits();

void setMimicConditionNames(const QStringList &names);
QStringList mimicConditionNames();
void setMimicConditionTexts(const QStringList &texts);
QStringList mimicConditionTexts();
// The descriptors belong to the parameter database; the list only points into it.
void setMimicConditionDescriptors(const QVector<const db_param_desc_t *> &descriptors);
const db_param_desc_t *mimicConditionDescriptor(int i);

void setMimicPcsInputNames(const QStringList &names);
QStringList mimicPcsInputNames();
void setMimicPcsInputTexts(const QStringList &texts);
QStringList mimicPcsInputTexts();
void setMimicControlObjects(const QStringList &objects);
QStringList mimicControlObjects();
void setMimicStepInputNames(const QStringList &names);
QStringList mimicStepInputNames();
void setMimicStepInputTexts(const QStringList &texts);
QStringList mimicStepInputTexts();
void setMimicWriteObjectNames(const QStringList &names);
QStringList mimicWriteObjectNames();
void setMimicWriteObjectTexts(const QStringList &texts);
QStringList mimicWriteObjectTexts();

void setMimicColourTheme(int theme);
int mimicColourTheme();
// White under theme 0, black under any other: the colour of new measurement lines and texts, taken when
// a record or text is created.
QColor mimicDefaultTextColor();

// Stores the record's lists with their setters, in the order the editor window's constructor uses.
void storeMimicEditorLists(const MimicEditorLists &lists);

// Empties every list when the settings file closes: the condition descriptors point into the parameter
// database, and none may outlive the file whose database they came from. The colour theme stays: a next
// device without a theme parameter keeps the previous one.
void clearMimicEditorLists();

#endif // MIMICEDITORLISTS_H
