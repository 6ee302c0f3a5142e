// The leaf's venation type as a project stores it and the modules receive it.
#pragma once

using VenationTypeValue = int;

constexpr VenationTypeValue VenationPinnate = 0;
constexpr VenationTypeValue VenationPalmate = 1;
