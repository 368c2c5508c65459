// An element of a package: a name and nothing more.
#pragma once

#include "ComObject.h"
#include "QTXIDicElement.h"

#include <string>
#include <string_view>

class Element final : public ComObject<QTXIDicElement, IID_QTXIDicElement>
{
public:
    explicit Element(std::string_view name) : mName(name) {}

    std::string_view Name() const { return mName; }

private:
    ~Element() override = default;

    std::string mName;
};
