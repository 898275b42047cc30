// Documents: the PDF viewer (renderer fetched on first use) and the lecture's document viewer.
export { PdfViewer, type PdfViewerProps } from './PdfViewer';
export { LectureDocumentViewer, type LectureDocumentViewerProps } from './LectureDocumentViewer';
export { fetchFileUrl, fileUrlQueryKey } from './fileUrl';
export {
  choosePdfSource,
  isServiceHosted,
  RANGED_MIN_BYTES,
  type PdfSourceKind,
} from './pdfSource';
export { loadPdfjs } from './loadPdfjs';
