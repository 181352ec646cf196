#include "mimiceditorlists.h"

namespace {

struct Lists
{
    QStringList measurementNames;
    QStringList measurementTexts;
    QStringList measurementUnits;
    QStringList conditionNames;
    QStringList conditionTexts;
    QVector<const db_param_desc_t *> conditionDescriptors;
    QStringList pcsInputNames;
    QStringList pcsInputTexts;
    QStringList controlObjects;
    QStringList stepInputNames;
    QStringList stepInputTexts;
    QStringList writeObjectNames;
    QStringList writeObjectTexts;
    int colourTheme = 0;
};

Lists &lists()
{
    static Lists instance;
    return instance;
}

} // namespace

void setMimicMeasurementNames(const QStringList &names)
{
    lists().measurementNames = names;
}

QStringList mimicMeasurementNames()
{
    return lists().measurementNames;
}

void setMimicMeasurementTexts(const QStringList &texts)
{
    lists().measurementTexts = texts;
}

QStringList mimicMeasurementTexts()
{
    return lists().measurementTexts;
}

void setMimicMeasurementUnits(const QStringList &units)
{
    lists().measurementUnits = units;
}

QStringList mimicMeasurementUnits()
{
    return lists().measurementUnits;
}

void setMimicConditionNames(const QStringList &names)
{
    lists().conditionNames = names;
}

QStringList mimicConditionNames()
{
    return lists().conditionNames;
}

void setMimicConditionTexts(const QStringList &texts)
{
    lists().conditionTexts = texts;
}

QStringList mimicConditionTexts()
{
    return lists().conditionTexts;
}

void setMimicConditionDescriptors(const QVector<const db_param_desc_t *> &descriptors)
{
    lists().conditionDescriptors = descriptors;
}

const db_param_desc_t *mimicConditionDescriptor(int i)
{
    const QVector<const db_param_desc_t *> &descriptors = lists().conditionDescriptors;
    return i >= 0 && i < descriptors.size() ? descriptors.at(i) : nullptr;
}

void setMimicPcsInputNames(const QStringList &names)
{
    lists().pcsInputNames = names;
}

QStringList mimicPcsInputNames()
{
    return lists().pcsInputNames;
}

void setMimicPcsInputTexts(const QStringList &texts)
{
    lists().pcsInputTexts = texts;
}

QStringList mimicPcsInputTexts()
{
    return lists().pcsInputTexts;
}

void setMimicControlObjects(const QStringList &objects)
{
    lists().controlObjects = objects;
}

QStringList mimicControlObjects()
{
    return lists().controlObjects;
}

void setMimicStepInputNames(const QStringList &names)
{
    lists().stepInputNames = names;
}

QStringList mimicStepInputNames()
{
    return lists().stepInputNames;
}

void setMimicStepInputTexts(const QStringList &texts)
{
    lists().stepInputTexts = texts;
}

QStringList mimicStepInputTexts()
{
    return lists().stepInputTexts;
}

void setMimicWriteObjectNames(const QStringList &names)
{
    lists().writeObjectNames = names;
}

QStringList mimicWriteObjectNames()
{
    return lists().writeObjectNames;
}

void setMimicWriteObjectTexts(const QStringList &texts)
{
    lists().writeObjectTexts = texts;
}

QStringList mimicWriteObjectTexts()
{
    return lists().writeObjectTexts;
}

void setMimicColourTheme(int theme)
{
    lists().colourTheme = theme;
}

int mimicColourTheme()
{
    return lists().colourTheme;
}

QColor mimicDefaultTextColor()
{
    return lists().colourTheme == 0 ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

void storeMimicEditorLists(const MimicEditorLists &record)
{
    setMimicConditionNames(record.conditionNames);
    setMimicConditionTexts(record.conditionTexts);
    setMimicPcsInputNames(record.pcsInputNames);
    setMimicPcsInputTexts(record.pcsInputTexts);
    setMimicControlObjects(record.controlObjects);
    setMimicStepInputNames(record.stepInputNames);
    setMimicStepInputTexts(record.stepInputTexts);
    setMimicWriteObjectNames(record.writeObjectNames);
    setMimicWriteObjectTexts(record.writeObjectTexts);
    setMimicConditionDescriptors(record.conditionDescriptors);
}

void clearMimicEditorLists()
{
    const int theme = lists().colourTheme;
    lists() = Lists();
    lists().colourTheme = theme;
}
