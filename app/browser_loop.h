#pragma once

// The program in a web page (the browser build only).

class Engine;
class RenderModule;

/// Points the asset folders at the files packed with the page.
void PrepareBrowser();
/// Hands the frame loop to the browser's frame callback. Does not return: the page runs the
/// frames from then on, and `engine` (on the caller's stack, which is kept) lives on.
[[noreturn]] void RunInBrowser(Engine& engine, RenderModule* render);
