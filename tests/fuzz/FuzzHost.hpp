#pragma once

// What both fuzz targets start before their first input: the catalogues (KALDRA_CATALOG_PATH),
// the command thread and the stand-in's host-language functions.
void startFuzzHost();
