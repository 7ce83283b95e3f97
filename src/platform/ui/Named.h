#pragma once

#include <QString>

// Gives `component` its component name and returns it, so that a window's design creates,
// names and keeps a component in one expression.
template <class T>
T* Named(T* component, const QString& name) {
  component->setObjectName(name);
  return component;
}

// The same, for a name written as a Latin-1 literal.
template <class T>
T* Named(T* component, const char* name) {
  return Named(component, QString::fromLatin1(name));
}
