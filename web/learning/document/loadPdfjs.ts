import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

// The PDF renderer is fetched only when a document is opened; its worker is a separate file.
export async function loadPdfjs() {
  const pdfjs = await import('pdfjs-dist');
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  return pdfjs;
}
