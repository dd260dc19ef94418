#pragma once

namespace velka {

// Makes http and https URLs loadable by the URL layer: registers the HTTP
// load handler's maker and the content-coding decoders that readers of
// stored content use. Stop takes both back.
void StartHttpLoading();
void StopHttpLoading();

}  // namespace velka
