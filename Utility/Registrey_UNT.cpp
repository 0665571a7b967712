/*
 * Forwards each call unchanged to the registry store in the platform layer, so the handling of
 * keys and the outcome of a write come from there.
 */
#include "Utility/Registrey_UNT.h"

#include "platform/registry/RegistryStore.h"

QString RegistryStoreFile()
{
    return Tarkeen::Registry::StoreFile();
}

void OverrideRegistryStoreFile(const QString &FileName)
{
    Tarkeen::Registry::OverrideStoreFile(FileName);
}

QString ReadRegistryString(const QString &Key, const QString &Name)
{
    return Tarkeen::Registry::ReadString(Key, Name);
}

bool WriteRegistryString(const QString &Key, const QString &Name, const QString &Value)
{
    return Tarkeen::Registry::WriteString(Key, Name, Value);
}
