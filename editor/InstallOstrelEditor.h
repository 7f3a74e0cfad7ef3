#pragma once

/** Makes every OstrelProcessor of this module open an OstrelEditor. Call once
    from the module's entry point, before the host can ask for a window. */
void installOstrelEditor();
