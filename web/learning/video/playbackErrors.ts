// Texts of the player's error overlay.

export type HlsErrorClass = 'network' | 'media' | 'other';

export function hlsErrorText(kind: HlsErrorClass, status?: number | null): string {
  switch (kind) {
    case 'network':
      if (status === 403) return 'Máy chủ video từ chối truy cập (403). Hãy báo cho giảng viên.';
      if (status === 404) return 'Không tìm thấy video trên máy chủ (404).';
      if (status) return `Lỗi mạng khi tải video (${status}).`;
      return 'Lỗi mạng khi tải video.';
    case 'media':
      return 'Không giải mã được video.';
    default:
      return 'Không phát được video.';
  }
}

export function mediaElementErrorText(
  code: number | null | undefined,
  message?: string | null,
): string {
  let text: string;
  switch (code) {
    case 1:
      text = 'Trình phát đã huỷ tải video.';
      break;
    case 2:
      text = 'Lỗi mạng khi tải video.';
      break;
    case 3:
      text = 'Không giải mã được video (codec không được hỗ trợ).';
      break;
    case 4:
    case null:
    case undefined:
    case 0:
      text = 'Định dạng video không được hỗ trợ hoặc không tải được nguồn.';
      break;
    default:
      text = 'Không phát được video.';
  }
  return message ? `${text} (${message})` : text;
}
