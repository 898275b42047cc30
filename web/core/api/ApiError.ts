export const NETWORK_ERROR_MESSAGE = 'Không thể kết nối tới máy chủ. Vui lòng thử lại.';
export const INVALID_ANSWER_MESSAGE = 'Máy chủ trả lời không đúng định dạng. Vui lòng thử lại sau.';

export interface ApiErrorInit {
  statusCode: number;
  error: string;
  message: string;
  details?: unknown[];
  code?: string | null;
}

/** The one error the request path throws for service and network failures. */
export class ApiError extends Error {
  override readonly name = 'ApiError';
  readonly statusCode: number;
  readonly error: string;
  readonly details: unknown[];
  readonly code: string | null;

  constructor(init: ApiErrorInit) {
    super(init.message);
    this.statusCode = init.statusCode;
    this.error = init.error;
    this.details = init.details ?? [];
    this.code = init.code ?? null;
  }

  static network(): ApiError {
    return new ApiError({ statusCode: 0, error: 'NetworkError', message: NETWORK_ERROR_MESSAGE });
  }

  /**
   * A success status whose body the client cannot use: HTML from a captive portal or a proxy,
   * an empty or cut-off body, or a record of the wrong shape.
   */
  static invalidAnswer(status: number): ApiError {
    return new ApiError({
      statusCode: status,
      error: 'InvalidAnswer',
      message: INVALID_ANSWER_MESSAGE,
    });
  }

  /** Builds the error of a non-2xx answer from its (possibly absent) JSON body. */
  static fromResponse(status: number, body: unknown, withCode = true): ApiError {
    const b = body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
    return new ApiError({
      statusCode: status,
      error: typeof b.error === 'string' ? b.error : 'UnknownError',
      message: typeof b.message === 'string' ? b.message : `Yêu cầu thất bại (${status})`,
      details: Array.isArray(b.details) ? b.details : [],
      code: withCode && typeof b.code === 'string' ? b.code : null,
    });
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}
