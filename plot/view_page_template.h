// The template, style and script of the page of `scengen view`, built into
// the program from the files of plot/view/ (see plot/view/embed.cmake).
#ifndef SCENGEN_PLOT_VIEW_PAGE_TEMPLATE_H_
#define SCENGEN_PLOT_VIEW_PAGE_TEMPLATE_H_

// Each is a list of pieces that joined give the file, ended by a null
// pointer. The HTML holds the markers @TITLE@, @STYLE@, @SCRIPT@ and @DATA@.
extern const char* const kViewPageHtml[];
extern const char* const kViewPageStyle[];
extern const char* const kViewPageScript[];

#endif  // SCENGEN_PLOT_VIEW_PAGE_TEMPLATE_H_
