#pragma once
// BrowserStorage: in a browser, the data directory is a folder the page mounts on the
// browser's own storage (IndexedDB) before the game starts; what is written there lives in
// memory until the page copies it over. RequestStorageFlush asks for that copy, and the page
// also makes one when it is hidden (web/peekshot-page.js). Elsewhere files are on disk, and
// it does nothing.

namespace engine {

/// Asks the page to copy the data directory to the browser's storage soon (a copy under way
/// is followed by one more, so the last write is always in). Nothing outside a browser.
void RequestStorageFlush();

}  // namespace engine
