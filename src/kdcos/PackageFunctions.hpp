/*
 * Declares one class per host function, all of the same shape: the constructor gives the base its
 * name and signature, and invoke carries out one call. The classes add no data members, so
 * whatever must last between calls is kept outside these objects.
 */
#pragma once

#include "kdcos/KDCOSMethodBase.hpp"

namespace zeltoapp::mi {

// The static functions of the package "vantixzelto.internal.app", in the order they are added.

class InitializeMethod : public KDCOSMethodBase {
public:
    InitializeMethod();
    // Once a set-up has completed, further calls return at once.
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

// Leaves the handling of the added object to a queued worker, not to the calling code.
class ObjectAddedHandlerMethod : public KDCOSMethodBase {
public:
    ObjectAddedHandlerMethod();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

class NotifyOptionListChangedMethod : public KDCOSMethodBase {
public:
    NotifyOptionListChangedMethod();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

// The only function here with both several inputs and an output: dictionary object, category and
// model element in, display names out.
class GetAllowedZeltoDataForModelElement : public KDCOSMethodBase {
public:
    GetAllowedZeltoDataForModelElement();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

// Takes the client identifier first and the source second, the source being a model handle,
// dictionary text or a configuration set.
class RegisterClientModelAssociationMethod : public KDCOSMethodBase {
public:
    RegisterClientModelAssociationMethod();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

class RemoveClientModelAssociationMethod : public KDCOSMethodBase {
public:
    RemoveClientModelAssociationMethod();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

// Looks the path up by client identifier alone.
class GetCodeDefinitionsSourceMethod : public KDCOSMethodBase {
public:
    GetCodeDefinitionsSourceMethod();
    void invoke(int numberRequested, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                const kdxArray* inputs[]) override;
};

} // namespace zeltoapp::mi
